// profile: vs_4_0
// Positions, normals and one texture coordinate set (GEOMETRY_TREE scripts
// with UV = TRUE and NORMAL = TRUE, format XYZ_NOR_TEX1) into clip space,
// with the world position and normal for the lights.

cbuffer PerObject : register(b0)
{
    float4x4 WorldViewProjection;
    float4x4 World;
};

struct VS_INPUT
{
    float3 Position : POSITION;
    float3 Normal : NORMAL;
    float2 TexCoord : TEXCOORD0;
};

struct VS_OUTPUT
{
    float4 Position : SV_Position;
    float3 Normal : NORMAL;
    float3 WorldPosition : TEXCOORD1;
    float2 TexCoord : TEXCOORD0;
};

VS_OUTPUT main(VS_INPUT input)
{
    VS_OUTPUT output;
    output.Position = mul(float4(input.Position, 1.0), WorldViewProjection);
    output.Normal = mul(float4(input.Normal, 0.0), World).xyz;
    output.WorldPosition = mul(float4(input.Position, 1.0), World).xyz;
    output.TexCoord = input.TexCoord;
    return output;
}
