// profile: ps_4_0
// The texture tinted by the renderer's colour and the particle's own.

cbuffer Billboard : register(b0)
{
    float4 Color;
};

Texture2D Sprite : register(t0);
SamplerState SpriteSampler : register(s0);

struct PS_INPUT
{
    float4 Position : SV_Position;
    float2 TexCoord : TEXCOORD0;
    float3 Color : COLOR0;
};

float4 main(PS_INPUT input) : SV_Target
{
    float4 texel = Sprite.Sample(SpriteSampler, input.TexCoord);
    return float4(texel.rgb * Color.rgb * input.Color, texel.a * Color.a);
}
