// profile: ps_4_0
// An old film: sepia, flicker, vignette and scratches.

#include "effects.hlsli"

cbuffer EffectParams : register(b0)
{
    float Progress;
};

float4 main(PS_INPUT input) : SV_Target
{
    float4 color = KV_CANVAS(input.TexCoord);
    // Sepia, a flicker, a vignette and a scratch that wanders.
    float gray = KV_LUMA(color.rgb);
    float flicker;
    KV_HASH(flicker, float2(floor(Progress * 480.0), 3.0));
    float2 d = input.TexCoord - 0.5;
    float vignette = saturate(1.0 - dot(d, d) * 1.6);
    float scratchAt;
    KV_HASH(scratchAt, float2(floor(Progress * 120.0), 7.0));
    float scratch = saturate(1.0 - abs(input.TexCoord.x - scratchAt) * 800.0) * 0.5;
    color.rgb = saturate(float3(1.07, 0.74, 0.43) * gray * (0.9 + flicker * 0.2) * vignette + scratch);
    return float4(color.rgb, 1.0);
}
