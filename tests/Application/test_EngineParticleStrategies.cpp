/*
 * Empties the three particle strategy registries, starts the engine and checks that start-up has
 * filled them again.
 */
#include "Application/kv_ApplicationSettings.h"
#include "Application/kv_Engine.h"
#include "Physics/kv_ColorStrategy.h"
#include "Physics/kv_ParticleStrategyRegistry.h"
#include "Physics/kv_PositionStrategy.h"
#include "Physics/kv_RotationStrategy.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Korvane;

namespace {

TEST(Engine, StartUpFillsTheParticleStrategyRegistries)
{
    // Clearing first means the counts below come from this start-up alone, even if something
    // filled the registries earlier in the process. The null result for id 1 confirms they are
    // empty.
    GetPositionStrategyRegistry().clear();
    GetRotationStrategyRegistry().clear();
    GetColorStrategyRegistry().clear();
    ASSERT_EQ(nullptr, CreatePositionStrategy(1));

    ASSERT_TRUE(CreateEngine(nullptr, SApplicationSettings()));
    EXPECT_EQ(6u, GetPositionStrategyRegistry().size());
    EXPECT_EQ(4u, GetRotationStrategyRegistry().size());
    EXPECT_EQ(5u, GetColorStrategyRegistry().size());
    const std::unique_ptr<CPositionStrategy> worm(CreatePositionStrategy(6));
    EXPECT_NE(nullptr, dynamic_cast<CPositionStrategyWorm*>(worm.get()));
    DestroyEngine();
}

}
