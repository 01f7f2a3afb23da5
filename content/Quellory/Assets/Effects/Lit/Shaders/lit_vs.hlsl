// profile: vs_4_0
// Row vectors times the matrices the engine uploads (world x view x
// projection), in the default packing.

cbuffer PerObject : register(b0)
{
    float4x4 WorldViewProjection;
    float4x4 World;
};

struct VS_INPUT
{
    float3 Position : POSITION;
    float3 Normal : NORMAL;
};

struct VS_OUTPUT
{
    float4 Position : SV_Position;
    float3 Normal : NORMAL;
};

VS_OUTPUT main(VS_INPUT input)
{
    VS_OUTPUT output;
    output.Position = mul(float4(input.Position, 1.0), WorldViewProjection);
    output.Normal = mul(float4(input.Normal, 0.0), World).xyz;
    return output;
}
