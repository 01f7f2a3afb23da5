// profile: ps_4_0
// The canvas, unchanged and opaque.

Texture2D Canvas : register(t0);
SamplerState CanvasSampler : register(s0);

struct PS_INPUT
{
    float4 Position : SV_Position;
    float2 TexCoord : TEXCOORD0;
};

float4 main(PS_INPUT input) : SV_Target
{
    return float4(Canvas.Sample(CanvasSampler, input.TexCoord).rgb, 1.0);
}
