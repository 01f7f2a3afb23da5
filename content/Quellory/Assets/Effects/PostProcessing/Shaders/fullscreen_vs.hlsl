// profile: vs_4_0
// The engine's "ScreenAlignedQuad" (corners at -0.5 and 0.5) over the whole
// target; texture coordinates from the top-left corner.

struct VS_INPUT
{
    float3 Position : POSITION;
};

struct VS_OUTPUT
{
    float4 Position : SV_Position;
    float2 TexCoord : TEXCOORD0;
};

VS_OUTPUT main(VS_INPUT input)
{
    VS_OUTPUT output;
    output.Position = float4(input.Position.xy * 2.0, 0.0, 1.0);
    output.TexCoord = float2(input.Position.x + 0.5, 0.5 - input.Position.y);
    return output;
}
