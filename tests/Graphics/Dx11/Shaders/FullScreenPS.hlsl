// profile: ps_4_0
// Red and green from the texture coordinate, blue from the constant buffer: a 12-byte block on the CPU.
#include "FullScreen.hlsli"

cbuffer Tint : register(b0)
{
    float3 g_Tint;
};

float4 main(float4 position : SV_Position, float2 uv : TEXCOORD0) : SV_Target
{
    return KV_UV_COLOUR(uv, g_Tint.z);
}
