// profile: ps_4_0
// The colour of the constant buffer, everywhere.

cbuffer Fill : register(b0)
{
    float4 Color;
};

struct PS_INPUT
{
    float4 Position : SV_Position;
    float2 TexCoord : TEXCOORD0;
};

float4 main(PS_INPUT input) : SV_Target
{
    return Color;
}
