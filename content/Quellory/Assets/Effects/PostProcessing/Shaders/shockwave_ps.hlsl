// profile: ps_4_0
// A ring wave from ShockCenter.

#include "effects.hlsli"

cbuffer EffectParams : register(b0)
{
    float2 ShockCenter;
    float Strength;
    float Frequency;
    float Speed;
    float Time;
    float Damping;
};

float4 main(PS_INPUT input) : SV_Target
{
    float4 color = KV_CANVAS(input.TexCoord);
    // A ring leaving ShockCenter at Speed / 20 canvas widths a second, pushing
    // the picture outwards, fading with Damping.
    float2 d = input.TexCoord - ShockCenter;
    float r = length(d) + 0.0001;
    float front = Time * Speed * 0.05;
    float width = max(Frequency, 0.01) * 0.1;
    float ring = saturate(1.0 - abs(r - front) / width);
    float fade = pow(2.718281828, -Damping * Time);
    float push;
    KV_SIN(push, (r - front) / width * KV_PI);
    color = KV_CANVAS(input.TexCoord - d / r * push * ring * Strength * 0.1 * fade);
    return float4(color.rgb, 1.0);
}
