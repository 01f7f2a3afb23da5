#pragma once

#include "Assets/kv_AssetsFactory.h"

namespace Korvane
{
    // The engine's factory of animation assets. Animations are built by their
    // reader, so it makes nothing itself; it exists while the engine does.
    class CAssetsFactoryAnimations : public CAssetsFactory
    {
    public:
        CAssetsFactoryAnimations() = default;
        ~CAssetsFactoryAnimations() override = default;
    };

    // Made once; a second call keeps the first.
    CAssetsFactoryAnimations* CreateAssetsFactoryAnimations();
    void DestroyAssetsFactoryAnimations();
    // Null outside the engine's life.
    CAssetsFactoryAnimations* GetAssetsFactoryAnimations();
}
