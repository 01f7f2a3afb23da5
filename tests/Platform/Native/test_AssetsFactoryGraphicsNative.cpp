/*
 * Checks that the factory handed out for the default mode answers each creation call made here
 * with null, so callers on the null back end have to cope with getting no object.
 */
#include "Graphics/kv_AssetsFactoryGraphics.h"

#include <gtest/gtest.h>

using namespace Korvane;

namespace {

// The null back end has no native objects to make.
TEST(AssetsFactoryGraphicsNative, NativeSlotsMakeNothing)
{
    CAssetsFactoryGraphics* factory = GetGraphicsFactory(FACTORY_MODE_DEFAULT);
    EXPECT_EQ(factory->CreateTextureDefault(nullptr, 8, 4), nullptr);
    EXPECT_EQ(factory->CreateTextureScaled(nullptr, 8, 4), nullptr);
    EXPECT_EQ(factory->CreateTextureFromData(nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(factory->CreateInputLayout(), nullptr);
    EXPECT_EQ(factory->CreateIndexBuffer(nullptr, 3), nullptr);
    EXPECT_EQ(factory->CreateReserved(), nullptr);
}

} // namespace
