#include "Assets/kv_LightAsset.h"

namespace Korvane
{
    CLightAsset::CLightAsset(int iLightType) : CAsset(ASSET_KIND_LIGHT), m_iLightType(iLightType)
    {
        // Not the virtual setters: a derived light is not built yet.
        m_Ambient.Set(1.0f, 1.0f, 1.0f, 0.0f);
        m_Diffuse.Set(1.0f, 1.0f, 1.0f, 0.0f);
        m_Specular.Set(1.0f, 1.0f, 1.0f, 0.0f);
    }
}
