// profile: ps_4_0
// The material's colour, everywhere the object covers.

cbuffer Flat : register(b0)
{
    float4 Color;
};

float4 main(float4 position : SV_Position) : SV_Target
{
    return Color;
}
