// profile: ps_4_0
// The atlas page of the sprite's current frame, bound by the sprite resolver.

Texture2D Frame : register(t0);
SamplerState FrameSampler : register(s0);

struct PS_INPUT
{
    float4 Position : SV_Position;
    float2 TexCoord : TEXCOORD0;
};

float4 main(PS_INPUT input) : SV_Target
{
    return Frame.Sample(FrameSampler, input.TexCoord);
}
