// profile: ps_4_0
// The middle of the picture twirled.

#include "effects.hlsli"

cbuffer EffectParams : register(b0)
{
    float Time;
    float Strength;
    float Speed;
};

float4 main(PS_INPUT input) : SV_Target
{
    float4 color = KV_CANVAS(input.TexCoord);
    // The middle turned by up to Strength + Time x Speed radians, less towards
    // the edge of a circle of half the canvas height.
    float2 d = (input.TexCoord - 0.5) * float2(1.7777778, 1.0);
    float r = length(d);
    float weight = saturate(1.0 - r * 2.0);
    float angle = (Strength + Time * Speed) * weight * weight;
    float s;
    float c;
    KV_SIN(s, angle);
    KV_COS(c, angle);
    float2 turned = float2(d.x * c - d.y * s, d.x * s + d.y * c);
    color = KV_CANVAS(turned / float2(1.7777778, 1.0) + 0.5);
    return float4(color.rgb, 1.0);
}
