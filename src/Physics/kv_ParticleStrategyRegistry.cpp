/*
 * Turns an integer key into a new position, rotation or colour strategy.
 * RegisterParticleStrategies copies three constant tables of keys and maker functions into three
 * registries, one per strategy family, and the Create functions look a key up there and call its
 * maker. Until that has run, a key gives null unless a caller has added a maker through the
 * writable registries that the Get functions return.
 */
#include "Physics/kv_ParticleStrategyRegistry.h"

#include "Physics/kv_ColorStrategy.h"
#include "Physics/kv_PositionStrategy.h"
#include "Physics/kv_RotationStrategy.h"

namespace Korvane
{
    namespace
    {
        // Returns the derived strategy as its base, so that the makers of one family share one
        // function pointer type and fit one table. The object comes from a plain new, so whoever
        // receives it must see to its deletion.
        template <class TBase, class TStrategy>
        TBase* Make()
        {
            return new TStrategy();
        }

        template <class TStrategy>
        struct SRegistryRow
        {
            int m_iKey;
            TStrategyMaker<TStrategy> m_pfnMake;
        };

        // clang-format off
        constexpr SRegistryRow<CPositionStrategy> POSITION_ROWS[] = {
            {1, &Make<CPositionStrategy, CGridPositionStrategy>},
            {2, &Make<CPositionStrategy, CMengerSpongePositionStrategy>},
            {3, &Make<CPositionStrategy, CTextureMaskPositionStrategy>},
            {4, &Make<CPositionStrategy, CPrimitivePositionStrategy>},
            {5, &Make<CPositionStrategy, CPositionStrategyTentacle>},
            {6, &Make<CPositionStrategy, CPositionStrategyWorm>},
        };
        constexpr SRegistryRow<CRotationStrategy> ROTATION_ROWS[] = {
            {1, &Make<CRotationStrategy, CIdentityRotationStrategy>},
            {2, &Make<CRotationStrategy, CConstantRotationStrategy>},
            {3, &Make<CRotationStrategy, CRandomRotationStrategy>},
            {4, &Make<CRotationStrategy, CAlignToVelocityRotationStrategy>},
        };
        // Keys 3 and 4 both make the range strategy.
        constexpr SRegistryRow<CColorStrategy> COLOR_ROWS[] = {
            {1, &Make<CColorStrategy, CConstantColorStrategy>},
            {5, &Make<CColorStrategy, CGradientColorStrategy>},
            {4, &Make<CColorStrategy, CRangeColorStrategy>},
            {2, &Make<CColorStrategy, CRandomColorStrategy>},
            {3, &Make<CColorStrategy, CRangeColorStrategy>},
        };
        // clang-format on

        template <class TStrategy, size_t N>
        void Fill(TStrategyRegistry<TStrategy>& registry, const SRegistryRow<TStrategy> (&rows)[N])
        {
            // Assignment replaces an existing entry, so filling twice changes nothing, but a maker
            // set earlier under a table's key is lost.
            for (const SRegistryRow<TStrategy>& row : rows)
                registry[row.m_iKey] = row.m_pfnMake;
        }

        template <class TStrategy>
        TStrategy* Create(const TStrategyRegistry<TStrategy>& registry, int iKey)
        {
            // A lookup with find adds no entry for an unknown key. Position key 7, for example, is
            // in no table and gives null unless it was registered separately.
            const auto found = registry.find(iKey);
            return found != registry.end() && found->second != nullptr ? found->second() : nullptr;
        }
    }

    TStrategyRegistry<CPositionStrategy>& GetPositionStrategyRegistry()
    {
        // Built on the first call, so it can be used even while other globals are still being
        // initialised.
        static TStrategyRegistry<CPositionStrategy> s_Registry;
        return s_Registry;
    }

    TStrategyRegistry<CRotationStrategy>& GetRotationStrategyRegistry()
    {
        static TStrategyRegistry<CRotationStrategy> s_Registry;
        return s_Registry;
    }

    TStrategyRegistry<CColorStrategy>& GetColorStrategyRegistry()
    {
        static TStrategyRegistry<CColorStrategy> s_Registry;
        return s_Registry;
    }

    void RegisterParticleStrategies()
    {
        Fill(GetPositionStrategyRegistry(), POSITION_ROWS);
        Fill(GetRotationStrategyRegistry(), ROTATION_ROWS);
        Fill(GetColorStrategyRegistry(), COLOR_ROWS);
    }

    // Keys are separate for each family: 2 makes a Menger sponge position, a constant rotation or
    // a random colour strategy, depending on the function called.
    CPositionStrategy* CreatePositionStrategy(int iKey) { return Create(GetPositionStrategyRegistry(), iKey); }
    CRotationStrategy* CreateRotationStrategy(int iKey) { return Create(GetRotationStrategyRegistry(), iKey); }
    CColorStrategy* CreateColorStrategy(int iKey) { return Create(GetColorStrategyRegistry(), iKey); }
}
