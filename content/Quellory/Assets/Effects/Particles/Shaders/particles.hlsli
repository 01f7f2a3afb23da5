// Shared by the particle shaders (Wine's compiler takes no user functions).

// v' = v + 2 w (q x v) + 2 q x (q x v), for a unit quaternion q = (x, y, z, w).
#define KV_ROTATE_BY_QUATERNION(result, q, v)                          \
    {                                                                  \
        float3 kvTwice = 2.0 * cross((q).xyz, (v));                    \
        result = (v) + (q).w * kvTwice + cross((q).xyz, kvTwice);      \
    }
