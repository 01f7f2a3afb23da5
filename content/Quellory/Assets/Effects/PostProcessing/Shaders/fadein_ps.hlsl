// profile: ps_4_0
// From black to the picture over the block (the block advance).

#include "effects.hlsli"

cbuffer EffectParams : register(b0)
{
    float Progress;
};

float4 main(PS_INPUT input) : SV_Target
{
    float4 color = KV_CANVAS(input.TexCoord);
    color.rgb = color.rgb * Progress;
    return float4(color.rgb, 1.0);
}
