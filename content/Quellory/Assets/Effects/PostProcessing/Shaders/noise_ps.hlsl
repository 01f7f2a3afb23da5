// profile: ps_4_0
// Film grain that changes with the block advance.

#include "effects.hlsli"

cbuffer EffectParams : register(b0)
{
    float Progress;
};

float4 main(PS_INPUT input) : SV_Target
{
    float4 color = KV_CANVAS(input.TexCoord);
    float grain;
    KV_HASH(grain, input.Position.xy + floor(Progress * 600.0) * 17.0);
    color.rgb = saturate(color.rgb + (grain - 0.5) * 0.2);
    return float4(color.rgb, 1.0);
}
