// profile: ps_4_0
// The picture in flat colour levels.

#include "effects.hlsli"

cbuffer EffectParams : register(b0)
{
    float CellSize;
};

float4 main(PS_INPUT input) : SV_Target
{
    float4 color = KV_CANVAS(input.TexCoord);
    // Colours in CellSize levels per channel, flat like a vector drawing.
    float levels = max(CellSize, 1.0);
    color.rgb = floor(color.rgb * levels + 0.5) / levels;
    return float4(color.rgb, 1.0);
}
