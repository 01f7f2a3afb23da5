// profile: ps_4_0
// The picture towards sepia by Strength.

#include "effects.hlsli"

cbuffer EffectParams : register(b0)
{
    float Strength;
};

float4 main(PS_INPUT input) : SV_Target
{
    float4 color = KV_CANVAS(input.TexCoord);
    float3 sepia = float3(dot(color.rgb, float3(0.393, 0.769, 0.189)), dot(color.rgb, float3(0.349, 0.686, 0.168)),
                          dot(color.rgb, float3(0.272, 0.534, 0.131)));
    color.rgb = lerp(color.rgb, saturate(sepia), saturate(Strength));
    return float4(color.rgb, 1.0);
}
