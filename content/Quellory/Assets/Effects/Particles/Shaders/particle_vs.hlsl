// profile: vs_4_0
// element: POSITION 0 R32G32B32_FLOAT 0 0 0 0
// element: NORMAL 0 R32G32B32_FLOAT 0 12 0 0
// element: TEXCOORD 1 R32G32B32_FLOAT 1 0 1 1
// element: TEXCOORD 2 R32G32B32A32_FLOAT 1 12 1 1
// element: TEXCOORD 3 R32G32B32_FLOAT 1 28 1 1
// One mesh per particle: the 40-byte particle instances of stream 1 (position,
// orientation quaternion, colour) place, turn and colour the mesh in the
// object's space; the trails' points come through the same stream.

#include "particles.hlsli"

cbuffer PerObject : register(b0)
{
    float4x4 WorldViewProjection;
    float4x4 World;
};

struct VS_INPUT
{
    float3 Position : POSITION;
    float3 Normal : NORMAL;
    float3 InstancePosition : TEXCOORD1;
    float4 InstanceRotation : TEXCOORD2;
    float3 InstanceColor : TEXCOORD3;
};

struct VS_OUTPUT
{
    float4 Position : SV_Position;
    float3 Normal : NORMAL;
    float3 Color : COLOR0;
};

VS_OUTPUT main(VS_INPUT input)
{
    VS_OUTPUT output;
    float3 position;
    float3 normal;
    KV_ROTATE_BY_QUATERNION(position, input.InstanceRotation, input.Position);
    KV_ROTATE_BY_QUATERNION(normal, input.InstanceRotation, input.Normal);
    output.Position = mul(float4(position + input.InstancePosition, 1.0), WorldViewProjection);
    output.Normal = mul(float4(normal, 0.0), World).xyz;
    output.Color = input.InstanceColor;
    return output;
}
