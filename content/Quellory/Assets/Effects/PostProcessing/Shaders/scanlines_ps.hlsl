// profile: ps_4_0
// Dark scanlines with a bright band rolling down.

#include "effects.hlsli"

cbuffer EffectParams : register(b0)
{
    float Progress;
};

float4 main(PS_INPUT input) : SV_Target
{
    float4 color = KV_CANVAS(input.TexCoord);
    // Every other canvas row darker, the bright band rolling down.
    float odd = input.Position.y * 0.5 - floor(input.Position.y * 0.5);
    float band = saturate(1.0 - abs(input.TexCoord.y - Progress) * 8.0) * 0.15;
    color.rgb = saturate(color.rgb * (0.7 + odd * 0.6) + band);
    return float4(color.rgb, 1.0);
}
