// profile: vs_4_0
// The sprite quad's corners into clip space; the frame's texture coordinates
// as the sprite renderer wrote them.

cbuffer PerObject : register(b0)
{
    float4x4 WorldViewProjection;
};

struct VS_INPUT
{
    float3 Position : POSITION;
    float2 TexCoord : TEXCOORD0;
};

struct VS_OUTPUT
{
    float4 Position : SV_Position;
    float2 TexCoord : TEXCOORD0;
};

VS_OUTPUT main(VS_INPUT input)
{
    VS_OUTPUT output;
    output.Position = mul(float4(input.Position, 1.0), WorldViewProjection);
    output.TexCoord = input.TexCoord;
    return output;
}
