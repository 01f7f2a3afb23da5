/*
 * Constructs the light, handing its type to the asset base.
 */
#include "Graphics/kv_LightDx11.h"

namespace Korvane
{
    CLightDx11::CLightDx11(int iLightType) : CLightAsset(iLightType)
    {
        SetLightType(iLightType);
    }
}
