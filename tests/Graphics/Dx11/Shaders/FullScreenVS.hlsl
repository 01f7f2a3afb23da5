// profile: vs_4_0
// A full-screen pass over XYZ_TEX1 vertices: positions already in clip space, the texture coordinate passed on.
struct SVertex
{
    float3 m_Position : POSITION;
    float2 m_UV : TEXCOORD0;
};

struct SPixel
{
    float4 m_Position : SV_Position;
    float2 m_UV : TEXCOORD0;
};

SPixel main(SVertex input)
{
    SPixel output;
    output.m_Position = float4(input.m_Position, 1.0);
    output.m_UV = input.m_UV;
    return output;
}
