// profile: ps_4_0
// Bands of the picture slid sideways at random, changing with Time.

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
    // Strength bands across the height; some of them slide sideways, changing
    // Speed times a second.
    float band = floor(input.TexCoord.y * max(Strength, 1.0));
    float pick;
    KV_HASH(pick, float2(band, floor(Time * Speed)));
    float slide = saturate((pick - 0.7) * 10.0) * (pick - 0.85) * 0.4;
    color = KV_CANVAS(input.TexCoord + float2(slide, 0.0));
    return float4(color.rgb, 1.0);
}
