// profile: ps_4_0
// The particle's colour, lit from above and in front, never darker than a
// third of it, so that the sides away from the light still show.

struct PS_INPUT
{
    float4 Position : SV_Position;
    float3 Normal : NORMAL;
    float3 Color : COLOR0;
};

float4 main(PS_INPUT input) : SV_Target
{
    float3 n = normalize(input.Normal);
    float lambert = saturate(dot(n, normalize(float3(0.3, 0.8, -0.5))));
    return float4(input.Color * (0.35 + 0.65 * lambert), 1.0);
}
