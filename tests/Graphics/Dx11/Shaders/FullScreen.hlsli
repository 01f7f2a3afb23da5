// Shared by the full-screen test shaders.
#define KV_UV_COLOUR(uv, blue) float4((uv).x, (uv).y, (blue), 1.0)
