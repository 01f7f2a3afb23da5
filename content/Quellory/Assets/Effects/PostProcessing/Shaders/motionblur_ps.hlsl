// profile: ps_4_0
// The frame mixed with the trail of the frames before: the result is the new
// trail (the history target). TrailOpacity 0 keeps only the frame.

#include "effects.hlsli"

Texture2D History : register(t1);

cbuffer EffectParams : register(b0)
{
    float TrailOpacity;
    float DeltaTime;
};

float4 main(PS_INPUT input) : SV_Target
{
    float3 frame = KV_CANVAS(input.TexCoord).rgb;
    float3 trail = History.Sample(CanvasSampler, input.TexCoord).rgb;
    // A long frame (a stall) lets the trail go rather than smear it.
    float keep = saturate(TrailOpacity) * saturate(1.0 - DeltaTime);
    return float4(lerp(frame, trail, keep), 1.0);
}
