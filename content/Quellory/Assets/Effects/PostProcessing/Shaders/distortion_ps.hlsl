// profile: ps_4_0
// A horizontal wave running down the picture with Time.

#include "effects.hlsli"

cbuffer EffectParams : register(b0)
{
    float Time;
};

float4 main(PS_INPUT input) : SV_Target
{
    float4 color = KV_CANVAS(input.TexCoord);
    float wave;
    KV_SIN(wave, input.TexCoord.y * 40.0 + Time * 6.0);
    color = KV_CANVAS(input.TexCoord + float2(wave * 0.01, 0.0));
    return float4(color.rgb, 1.0);
}
