// profile: ps_4_0
// Blocks that grow coarser over the block.

#include "effects.hlsli"

cbuffer EffectParams : register(b0)
{
    float Progress;
};

float4 main(PS_INPUT input) : SV_Target
{
    float4 color = KV_CANVAS(input.TexCoord);
    // From the picture to big blocks over the block.
    float rest = 1.0 - Progress;
    float cells = lerp(12.0, 1280.0, rest * rest);
    float2 grid = float2(cells, cells * 0.5625);
    color = KV_CANVAS((floor(input.TexCoord * grid) + 0.5) / grid);
    return float4(color.rgb, 1.0);
}
