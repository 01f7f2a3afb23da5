// profile: ps_4_0
// The image with one alpha for the whole picture.

Texture2D Image : register(t0);
SamplerState ImageSampler : register(s0);

struct PS_INPUT
{
    float4 Position : SV_Position;
    float2 TexCoord : TEXCOORD0;
};

cbuffer EffectParams : register(b0)
{
    float Opacity;
};

float4 main(PS_INPUT input) : SV_Target
{
    return float4(Image.Sample(ImageSampler, input.TexCoord).rgb, Opacity);
}
