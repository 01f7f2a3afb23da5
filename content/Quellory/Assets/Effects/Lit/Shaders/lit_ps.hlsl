// profile: ps_4_0
// Lambert: the side that faces the light takes the diffuse colour, the side
// away from it the ambient colour only.

cbuffer Material : register(b0)
{
    float4 Diffuse;
    float4 Ambient;
    float3 LightDirection;
    float Pad;
};

struct PS_INPUT
{
    float4 Position : SV_Position;
    float3 Normal : NORMAL;
};

float4 main(PS_INPUT input) : SV_Target
{
    float3 n = normalize(input.Normal);
    float lambert = saturate(dot(n, -normalize(LightDirection)));
    return float4(saturate(Ambient.rgb + Diffuse.rgb * lambert), 1.0);
}
