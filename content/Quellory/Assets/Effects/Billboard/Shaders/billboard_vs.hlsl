// profile: vs_4_0
// element: POSITION 0 R32G32B32_FLOAT 0 0 0 0
// element: TEXCOORD 0 R32G32_FLOAT 0 12 0 0
// element: TEXCOORD 1 R32G32B32_FLOAT 1 0 1 1
// element: TEXCOORD 2 R32G32B32A32_FLOAT 1 12 1 1
// element: TEXCOORD 3 R32G32B32_FLOAT 1 28 1 1
// The engine's "BillboardQuad" (38 x 38 in its xy plane) once per particle:
// the particle's position goes through the object's world and the view, the
// quad's corner is added in view space, so that it always faces the camera.

cbuffer PerObject : register(b0)
{
    float4x4 World;
    float4x4 View;
    float4x4 Projection;
};

struct VS_INPUT
{
    float3 Position : POSITION;
    float2 TexCoord : TEXCOORD0;
    float3 InstancePosition : TEXCOORD1;
    float4 InstanceRotation : TEXCOORD2;
    float3 InstanceColor : TEXCOORD3;
};

struct VS_OUTPUT
{
    float4 Position : SV_Position;
    float2 TexCoord : TEXCOORD0;
    float3 Color : COLOR0;
};

VS_OUTPUT main(VS_INPUT input)
{
    VS_OUTPUT output;
    float4 world = mul(float4(input.InstancePosition, 1.0), World);
    float4 view = mul(world, View);
    view.xy = view.xy + input.Position.xy;
    output.Position = mul(view, Projection);
    output.TexCoord = input.TexCoord;
    output.Color = input.InstanceColor;
    return output;
}
