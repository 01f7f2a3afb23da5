// profile: vs_4_0
// The engine's world x view x projection (its WorldViewProjection semantic).

cbuffer PerObject : register(b0)
{
    float4x4 WorldViewProjection;
};

struct VS_INPUT
{
    float3 Position : POSITION;
    float3 Normal : NORMAL;
};

float4 main(VS_INPUT input) : SV_Position
{
    return mul(float4(input.Position, 1.0), WorldViewProjection);
}
