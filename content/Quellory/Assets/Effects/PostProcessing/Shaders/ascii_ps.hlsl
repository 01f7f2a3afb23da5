// profile: ps_4_0
// The picture as brightness glyphs in cells, mixed in by Strength.

#include "effects.hlsli"

cbuffer EffectParams : register(b0)
{
    float Strength;
};

float4 main(PS_INPUT input) : SV_Target
{
    float4 color = KV_CANVAS(input.TexCoord);
    // Cells of 8 x 12 canvas pixels at 1280 x 720 drawn as a glyph of their
    // brightness: denser strokes for brighter cells.
    float2 cells = float2(160.0, 60.0);
    float2 cell = floor(input.TexCoord * cells);
    float2 inCell = KV_FRAC(input.TexCoord * cells);
    float3 base = KV_CANVAS((cell + 0.5) / cells).rgb;
    float level = floor(saturate(KV_LUMA(base)) * 4.0);
    float stroke = saturate(floor(abs(inCell.x - 0.5) * 6.0 / (level + 1.0)) * -1.0 + 1.0);
    stroke = stroke * saturate(level) + saturate(level - 2.0) * saturate(1.0 - floor(abs(inCell.y - 0.5) * 3.0));
    float3 glyph = base * saturate(stroke);
    color.rgb = lerp(color.rgb, glyph, Strength);
    return float4(color.rgb, 1.0);
}
