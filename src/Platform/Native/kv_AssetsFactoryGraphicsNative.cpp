#include "Graphics/kv_AssetsFactoryGraphics.h"

// The null back end makes no native objects: its factory is the base one.
namespace Korvane
{
    namespace
    {
        CAssetsFactoryGraphics g_Factory;
    }

    CAssetsFactoryGraphics* GetAssetsFactoryGraphics() { return &g_Factory; }
}
