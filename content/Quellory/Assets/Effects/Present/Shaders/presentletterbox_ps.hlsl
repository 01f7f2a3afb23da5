// profile: ps_4_0
// The canvas inside a band of aspect 2.35:1 centred on a 16:9 canvas, black
// above and below it.

Texture2D Canvas : register(t0);
SamplerState CanvasSampler : register(s0);

// Half the band's height as a fraction of the canvas: (16 / 9) / 2.35 / 2.
#define BAND_HALF_HEIGHT 0.378251

struct PS_INPUT
{
    float4 Position : SV_Position;
    float2 TexCoord : TEXCOORD0;
};

float4 main(PS_INPUT input) : SV_Target
{
    // 1 inside the band, 0 in the bars (no ternary in this compiler).
    float inside = 1.0 - saturate(floor(abs(input.TexCoord.y - 0.5) / BAND_HALF_HEIGHT));
    float3 color = Canvas.Sample(CanvasSampler, input.TexCoord).rgb * inside;
    return float4(color, 1.0);
}
