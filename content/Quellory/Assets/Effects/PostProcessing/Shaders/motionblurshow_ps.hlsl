// profile: ps_4_0
// The trail onto the canvas (the render graph binds the history at t0 after a
// pass that wrote it).

#include "effects.hlsli"

float4 main(PS_INPUT input) : SV_Target
{
    return float4(KV_CANVAS(input.TexCoord).rgb, 1.0);
}
