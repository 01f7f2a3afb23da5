// profile: ps_4_0
// The picture as printed dots, mixed in by Strength.

#include "effects.hlsli"

cbuffer EffectParams : register(b0)
{
    float Strength;
};

float4 main(PS_INPUT input) : SV_Target
{
    float4 color = KV_CANVAS(input.TexCoord);
    // Round dots on a 1/120 grid, their radius from the cell's darkness.
    float2 cells = float2(120.0, 67.5);
    float2 cell = floor(input.TexCoord * cells);
    float3 base = KV_CANVAS((cell + 0.5) / cells).rgb;
    float2 d = KV_FRAC(input.TexCoord * cells) - 0.5;
    float radius = pow(saturate(KV_LUMA(base)), 0.5) * 0.5;
    float dotMask = saturate((radius - length(d)) * 20.0);
    color.rgb = lerp(color.rgb, base * dotMask, saturate(Strength));
    return float4(color.rgb, 1.0);
}
