// profile: vs_4_0
// The engine's "ImageQuad2": corners at -1 and 1 with the texture coordinates
// the image content writes into it.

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
    output.Position = float4(input.Position.xy, 0.0, 1.0);
    output.TexCoord = input.TexCoord;
    return output;
}
