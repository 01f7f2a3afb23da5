// profile: ps_4_0
// The picture swung along Direction.

#include "effects.hlsli"

cbuffer EffectParams : register(b0)
{
    float Time;
    float Strength;
    float Frequency;
    float Duration;
    float2 Direction;
};

float4 main(PS_INPUT input) : SV_Target
{
    float4 color = KV_CANVAS(input.TexCoord);
    // Swings along Direction, Frequency times a second, dying out over Duration.
    float swing;
    KV_SIN(swing, Time * Frequency * KV_TWO_PI);
    float left = saturate(1.0 - Time / max(Duration, 0.0001));
    color = KV_CANVAS(input.TexCoord + Direction * Strength * swing * left);
    return float4(color.rgb, 1.0);
}
