// profile: ps_4_0
// The picture towards blocks of PixelBlockSize pixels by Strength.

#include "effects.hlsli"

cbuffer EffectParams : register(b0)
{
    float2 ScreenSize;
    float2 PixelBlockSize;
    float Strength;
};

float4 main(PS_INPUT input) : SV_Target
{
    float4 color = KV_CANVAS(input.TexCoord);
    // Blocks of PixelBlockSize pixels of a ScreenSize screen.
    float2 block = max(PixelBlockSize, float2(1.0, 1.0)) / max(ScreenSize, float2(1.0, 1.0));
    float4 blocky = KV_CANVAS((floor(input.TexCoord / block) + 0.5) * block);
    color = lerp(color, blocky, saturate(Strength));
    return float4(color.rgb, 1.0);
}
