// Shared by the post-processing shaders: the canvas at t0 (the render graph
// binds what the pass READS there), the pixel-shader input of fullscreen_vs,
// and the helpers this compiler lacks, as macros: no user functions, no
// sin/cos/frac/sqrt, no ternary.

Texture2D Canvas : register(t0);
SamplerState CanvasSampler : register(s0);

struct PS_INPUT
{
    float4 Position : SV_Position;
    float2 TexCoord : TEXCOORD0;
};

#define KV_PI 3.14159265
#define KV_TWO_PI 6.2831853
#define KV_FRAC(x) ((x) - floor(x))
#define KV_LUMA(c) dot((c), float3(0.299, 0.587, 0.114))

// out := sin(x): x reduced to [-pi, pi), then its Taylor polynomial to x^11
// (error below 5e-4).
#define KV_SIN(out, x)                                                                                               \
    {                                                                                                                \
        float kv_t = (x) * 0.15915494;                                                                               \
        float kv_y = (kv_t - floor(kv_t + 0.5)) * KV_TWO_PI;                                                         \
        float kv_y2 = kv_y * kv_y;                                                                                   \
        out = kv_y * (1.0 + kv_y2 * (-0.16666667 + kv_y2 * (0.0083333333 + kv_y2 * (-0.00019841270 +                 \
                                     kv_y2 * (0.0000027557319 - kv_y2 * 0.000000025052108)))));                      \
    }
// out := cos(x) = sin(x + pi / 2); written out, as this preprocessor does not
// expand one function-like macro inside another.
#define KV_COS(out, x)                                                                                               \
    {                                                                                                                \
        float kv_t = ((x) + 1.5707963) * 0.15915494;                                                                 \
        float kv_y = (kv_t - floor(kv_t + 0.5)) * KV_TWO_PI;                                                         \
        float kv_y2 = kv_y * kv_y;                                                                                   \
        out = kv_y * (1.0 + kv_y2 * (-0.16666667 + kv_y2 * (0.0083333333 + kv_y2 * (-0.00019841270 +                 \
                                     kv_y2 * (0.0000027557319 - kv_y2 * 0.000000025052108)))));                      \
    }

// out := a pseudo-random value in [0, 1) of a 2D point (no sine involved).
#define KV_HASH(out, q)                                                                                              \
    {                                                                                                                \
        float2 kv_q = q;                                                                                             \
        float3 kv_p3 = KV_FRAC(float3(kv_q.x, kv_q.y, kv_q.x) * 0.1031);                                             \
        kv_p3 += dot(kv_p3, kv_p3.yzx + 33.33);                                                                      \
        out = KV_FRAC((kv_p3.x + kv_p3.y) * kv_p3.z);                                                                \
    }

// The canvas at a coordinate kept inside it (the default sampler wraps).
#define KV_CANVAS(uv) Canvas.Sample(CanvasSampler, saturate(uv))
