// profile: ps_4_0
// The picture towards its negative by Strength.

#include "effects.hlsli"

cbuffer EffectParams : register(b0)
{
    float Strength;
};

float4 main(PS_INPUT input) : SV_Target
{
    float4 color = KV_CANVAS(input.TexCoord);
    color.rgb = lerp(color.rgb, 1.0 - color.rgb, saturate(Strength));
    return float4(color.rgb, 1.0);
}
