// profile: ps_4_0
// Rings from the middle that calm down over the block.

#include "effects.hlsli"

cbuffer EffectParams : register(b0)
{
    float Progress;
};

float4 main(PS_INPUT input) : SV_Target
{
    float4 color = KV_CANVAS(input.TexCoord);
    float2 d = input.TexCoord - 0.5;
    float r = length(d) + 0.0001;
    float wave;
    KV_SIN(wave, r * 60.0 - Progress * 40.0);
    color = KV_CANVAS(input.TexCoord + d / r * wave * 0.008 * (1.0 - Progress));
    return float4(color.rgb, 1.0);
}
