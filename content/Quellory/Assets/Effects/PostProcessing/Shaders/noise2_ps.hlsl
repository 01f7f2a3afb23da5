// profile: ps_4_0
// The picture towards grain of NoiseScale pixels by Strength.

#include "effects.hlsli"

cbuffer EffectParams : register(b0)
{
    float Strength;
    float Time;
    float NoiseScale;
};

float4 main(PS_INPUT input) : SV_Target
{
    float4 color = KV_CANVAS(input.TexCoord);
    float grain;
    KV_HASH(grain, floor(input.Position.xy / max(NoiseScale, 1.0)) + floor(Time * 60.0) * 13.0);
    color.rgb = lerp(color.rgb, float3(grain, grain, grain), saturate(Strength));
    return float4(color.rgb, 1.0);
}
