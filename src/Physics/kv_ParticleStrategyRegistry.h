#pragma once

#include <map>

namespace Korvane
{
    class CPositionStrategy;
    class CRotationStrategy;
    class CColorStrategy;

    // A maker returns a new strategy the caller owns.
    template <class TStrategy>
    using TStrategyMaker = TStrategy* (*)();

    template <class TStrategy>
    using TStrategyRegistry = std::map<int, TStrategyMaker<TStrategy>>;

    // The three registries, one per family, keyed by the script's strategy key. Empty until
    // RegisterParticleStrategies; nothing else writes them.
    TStrategyRegistry<CPositionStrategy>& GetPositionStrategyRegistry();
    TStrategyRegistry<CRotationStrategy>& GetRotationStrategyRegistry();
    TStrategyRegistry<CColorStrategy>& GetColorStrategyRegistry();

    // Fills the three registries (called once by the engine at start-up).
    void RegisterParticleStrategies();

    // A new strategy for the key, or null for a key the registry does not hold.
    CPositionStrategy* CreatePositionStrategy(int iKey);
    CRotationStrategy* CreateRotationStrategy(int iKey);
    CColorStrategy* CreateColorStrategy(int iKey);
}
