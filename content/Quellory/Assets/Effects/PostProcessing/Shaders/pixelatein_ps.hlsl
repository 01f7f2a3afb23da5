// profile: ps_4_0
// Blocks that grow finer over the block.

#include "effects.hlsli"

cbuffer EffectParams : register(b0)
{
    float Progress;
};

float4 main(PS_INPUT input) : SV_Target
{
    float4 color = KV_CANVAS(input.TexCoord);
    // From big blocks to the picture itself over the block.
    float cells = lerp(12.0, 1280.0, Progress * Progress);
    float2 grid = float2(cells, cells * 0.5625);
    color = KV_CANVAS((floor(input.TexCoord * grid) + 0.5) / grid);
    return float4(color.rgb, 1.0);
}
