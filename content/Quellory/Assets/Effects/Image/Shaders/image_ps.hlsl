// profile: ps_4_0
// The image as it is, its alpha for the blend state.

Texture2D Image : register(t0);
SamplerState ImageSampler : register(s0);

struct PS_INPUT
{
    float4 Position : SV_Position;
    float2 TexCoord : TEXCOORD0;
};

float4 main(PS_INPUT input) : SV_Target
{
    return Image.Sample(ImageSampler, input.TexCoord);
}
