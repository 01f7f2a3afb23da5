/*
 * Owns the one animation factory through a file-local pointer that create fills, destroy clears
 * and the getter only reads.
 */
#include "Animation/kv_AssetsFactoryAnimations.h"

namespace Korvane
{
    namespace
    {
        CAssetsFactoryAnimations* g_pFactory = nullptr;
    }

    CAssetsFactoryAnimations* CreateAssetsFactoryAnimations()
    {
        if (g_pFactory == nullptr)
            g_pFactory = new CAssetsFactoryAnimations();
        return g_pFactory;
    }

    void DestroyAssetsFactoryAnimations()
    {
        delete g_pFactory;
        // Cleared so that a later create builds a new factory and a repeated destroy deletes null,
        // which does nothing.
        g_pFactory = nullptr;
    }

    CAssetsFactoryAnimations* GetAssetsFactoryAnimations()
    {
        return g_pFactory;
    }
}
