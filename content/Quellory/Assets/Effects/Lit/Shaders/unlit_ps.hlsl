// profile: ps_4_0
// The material's colour, whatever the light.

cbuffer Material : register(b0)
{
    float4 Color;
};

float4 main(float4 position : SV_Position) : SV_Target
{
    return float4(Color.rgb, 1.0);
}
