// profile: ps_4_0
// The image with rows slid sideways at random, changing over the block.

Texture2D Image : register(t0);
SamplerState ImageSampler : register(s0);

struct PS_INPUT
{
    float4 Position : SV_Position;
    float2 TexCoord : TEXCOORD0;
};

cbuffer EffectParams : register(b0)
{
    float Progress;
};

// No user functions in this compiler: the hash written out.
#define KV_FRAC(x) ((x) - floor(x))

float4 main(PS_INPUT input) : SV_Target
{
    float band = floor(input.TexCoord.y * 24.0);
    float3 p3 = KV_FRAC(float3(band, floor(Progress * 40.0), band) * 0.1031);
    p3 += dot(p3, p3.yzx + 33.33);
    float pick = KV_FRAC((p3.x + p3.y) * p3.z);
    float slide = saturate((pick - 0.75) * 8.0) * (pick - 0.875) * 0.3;
    return Image.Sample(ImageSampler, input.TexCoord + float2(slide, 0.0));
}
