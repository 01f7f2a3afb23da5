#pragma once

#include <cstdint>

namespace Korvane
{
    // The most memory one asset may make the player allocate, CPU and device memory counted together: a particle
    // state's records, trails and buffers, a texture's texels and the image it is made from, a geometry tree's
    // shapes. A production is far below it (the sample's largest asset takes about 4 MB); content that asks for
    // more is refused with a message before anything is allocated.
    inline constexpr uint64_t CONTENT_ASSET_BUDGET = 512ull * 1024ull * 1024ull;

    inline bool FitsContentBudget(uint64_t ullBytes)
    {
        return ullBytes <= CONTENT_ASSET_BUDGET;
    }
}
