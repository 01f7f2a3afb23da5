// profile: ps_4_0
// Drifting smoke over the picture.

#include "effects.hlsli"

cbuffer EffectParams : register(b0)
{
    float Time;
    float Intensity;
};

float4 main(PS_INPUT input) : SV_Target
{
    float4 color = KV_CANVAS(input.TexCoord);
    // Two layers of drifting soft noise over the picture.
    float2 p = input.TexCoord * float2(8.0, 4.5) + float2(Time * 0.05, Time * 0.02);
    float2 cell = floor(p);
    float2 f = KV_FRAC(p);
    float a;
    float b;
    float c;
    float e;
    KV_HASH(a, cell);
    KV_HASH(b, cell + float2(1.0, 0.0));
    KV_HASH(c, cell + float2(0.0, 1.0));
    KV_HASH(e, cell + float2(1.0, 1.0));
    float2 s = f * f * (3.0 - 2.0 * f);
    float smoke = lerp(lerp(a, b, s.x), lerp(c, e, s.x), s.y);
    color.rgb = saturate(color.rgb + smoke * 0.35 * Intensity);
    return float4(color.rgb, 1.0);
}
