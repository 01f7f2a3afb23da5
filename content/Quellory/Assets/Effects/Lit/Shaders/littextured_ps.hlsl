// profile: ps_4_0
// The texture over a dimmed diffuse colour (its alpha says where it covers
// the surface), lit by the first directional light and the point light over
// the ambient colour. Both faces are drawn, so the normal is turned to face
// the camera's side.

Texture2D Surface : register(t0);
SamplerState SurfaceSampler : register(s0);

cbuffer Material : register(b0)
{
    float4 Diffuse;
    float4 Ambient;
    float3 LightDirection;
    float Pad0;
    float3 LampPosition;
    float Pad1;
    float3 CameraPosition;
    float Pad2;
};

struct PS_INPUT
{
    float4 Position : SV_Position;
    float3 Normal : NORMAL;
    float3 WorldPosition : TEXCOORD1;
    float2 TexCoord : TEXCOORD0;
};

float4 main(PS_INPUT input) : SV_Target
{
    float3 n = normalize(input.Normal);
    float3 toCamera = CameraPosition - input.WorldPosition;
    // The side towards the camera: n or -n, without a branch.
    n = n * (saturate(dot(n, toCamera) * 1.0e6) * 2.0 - 1.0);
    float directional = saturate(dot(n, -normalize(LightDirection)));
    float lamp = saturate(dot(n, normalize(LampPosition - input.WorldPosition)));
    float4 texel = Surface.Sample(SurfaceSampler, input.TexCoord);
    float3 surface = lerp(Diffuse.rgb * 0.35, texel.rgb, texel.a);
    float3 light = Ambient.rgb + 0.6 * directional + 0.5 * lamp;
    return float4(saturate(surface * light), 1.0);
}
