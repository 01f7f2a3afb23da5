#pragma once

#include "Core/kv_UniquePtr.h"
#include "Core/kv_Vector3.h"
#include "Physics/kv_Distribution.h"
#include "Scene/kv_Variable.h"

#include <cstdint>
#include <vector>

namespace Korvane
{
    class IParticleMask;

    // The type code a strategy stores. The worm shares the tentacle's code 5, as stored content expects; tell
    // the two apart by class, never by this code.
    enum EPositionStrategyType : int
    {
        POSITION_STRATEGY_GRID = 1,
        POSITION_STRATEGY_MENGER_SPONGE = 2,
        POSITION_STRATEGY_TEXTURE_MASK = 3,
        POSITION_STRATEGY_PRIMITIVE = 4,
        POSITION_STRATEGY_TENTACLE = 5,
        POSITION_STRATEGY_WORM = 5,
    };

    // Where each newly emitted particle goes: Reset once per emission, then Generate once per particle.
    class CPositionStrategy
    {
    public:
        explicit CPositionStrategy(int iType) : m_iType(iType) {}
        virtual ~CPositionStrategy() = default;
        CPositionStrategy(const CPositionStrategy&) = delete;
        CPositionStrategy& operator=(const CPositionStrategy&) = delete;

        virtual CVector3<float> Generate() = 0;
        virtual void Reset() = 0;

        int GetType() const { return m_iType; }
        // The script's OFFSET; only the Menger sponge places particles relative to it.
        void SetOrigin(float x, float y, float z) { m_Origin.SetValue(x, y, z); }
        CVector3<float> GetOrigin() const { return m_Origin.GetValue(); }

    protected:
        CVariableFloat3 m_Origin;
        int m_iType;
    };

    // Walks cells z outermost, then y, then x. No key sets the counts, so in practice every particle is at 0.
    class CGridPositionStrategy : public CPositionStrategy
    {
    public:
        CGridPositionStrategy() : CPositionStrategy(POSITION_STRATEGY_GRID) {}

        CVector3<float> Generate() override;
        void Reset() override;

    private:
        uint32_t m_uiCountX = 0, m_uiCountY = 0, m_uiCountZ = 0;
        uint32_t m_uiCursorX = 0, m_uiCursorY = 0, m_uiCursorZ = 0;
        CVector3<float> m_GridOrigin;
        CVector3<float> m_Spacing;
    };

    // The solid cells of a level-3 Menger sponge 600 wide, visited once each in z-major order.
    class CMengerSpongePositionStrategy : public CPositionStrategy
    {
    public:
        static constexpr int LEVEL = 3;
        static constexpr int CELLS_PER_SIDE = 27;
        static constexpr float SIZE = 600.0f;

        CMengerSpongePositionStrategy() : CPositionStrategy(POSITION_STRATEGY_MENGER_SPONGE) {}

        CVector3<float> Generate() override;
        void Reset() override;

        // A cell is solid when no base-3 level has two or more of its digits equal to 1.
        static bool IsSolidCell(int i, int j, int k);
        static float GetCellSize() { return SIZE / CELLS_PER_SIDE; }

    private:
        int m_iCursorX = 0, m_iCursorY = 0, m_iCursorZ = 0;
    };

    // The bright texels (first byte above 200) of a mask, row by row, 20 units apart.
    class CTextureMaskPositionStrategy : public CPositionStrategy
    {
    public:
        CTextureMaskPositionStrategy() : CPositionStrategy(POSITION_STRATEGY_TEXTURE_MASK) {}

        // Past the list (an empty list included) every particle goes to (-2000, -1860, 0). The y is not centred
        // like the x: stored content is placed for that.
        CVector3<float> Generate() override;
        void Reset() override { m_uiCursor = 0; }

        void BuildFromMask(const IParticleMask& mask);

        struct SPixel
        {
            float x;
            float y;
        };
        const std::vector<SPixel>& GetPixels() const { return m_Pixels; }

    private:
        uint32_t m_uiCursor = 0;
        std::vector<SPixel> m_Pixels;
        uint32_t m_uiWidth = 0;
        uint32_t m_uiHeight = 0;
    };

    enum EPrimitiveShape : uint8_t
    {
        PRIMITIVE_SHAPE_POINT = 0,
        PRIMITIVE_SHAPE_BOX = 1,
        PRIMITIVE_SHAPE_SPHERE = 2,
    };

    // Samples a distribution over a point, a box or a sphere.
    class CPrimitivePositionStrategy : public CPositionStrategy
    {
    public:
        CPrimitivePositionStrategy();

        CVector3<float> Generate() override { return m_pDistribution->Generate(); }
        void Reset() override {}

        // A new shape replaces the distribution by a zero one of that shape with the current mode.
        void SetShape(uint8_t uiShape);
        void SetDistributionMode(uint8_t uiMode);
        uint8_t GetShape() const { return m_uiShape; }
        uint8_t GetDistributionMode() const { return m_uiDistributionMode; }
        CDistributionPrimitive* GetDistribution() const { return m_pDistribution.Get(); }

    private:
        uint8_t m_uiShape = PRIMITIVE_SHAPE_POINT;
        uint8_t m_uiDistributionMode = DISTRIBUTION_CENTER;
        CUniquePtr<CDistributionPrimitive> m_pDistribution;
    };

    struct STentacle
    {
        CVector3<double> m_Root;
        CVector3<double> m_Direction;
        CVector3<double> m_Tangent;
        CVector3<double> m_Bitangent;
    };

    // Six tentacles along the axes and the 1200 base points (200 per tentacle) the tentacle solver waves about;
    // owned by the solver, filled by the tentacle strategy.
    struct STentacleSet
    {
        static constexpr uint32_t TENTACLE_COUNT = 6;
        static constexpr uint32_t POINTS_PER_TENTACLE = 200;
        static constexpr uint32_t POINT_COUNT = TENTACLE_COUNT * POINTS_PER_TENTACLE;

        STentacle m_Tentacles[TENTACLE_COUNT] = {};
        CVector3<double> m_BasePoints[POINT_COUNT] = {};
    };

    // Lines of 200 particles, 1600 long, from 70 off the centre along +x, -x, +y, -y, +z, -z.
    class CPositionStrategyTentacle : public CPositionStrategy
    {
    public:
        CPositionStrategyTentacle() : CPositionStrategy(POSITION_STRATEGY_TENTACLE) {}

        // Without a set, or past its 1200 points, the particle is put at (0, 0, 0) and nothing is written.
        CVector3<float> Generate() override;
        void Reset() override;

        void SetSharedData(STentacleSet* pSet) { m_pSet = pSet; }
        STentacleSet* GetSharedData() const { return m_pSet; }

    private:
        uint32_t m_uiTentacle = 0;
        uint32_t m_uiPoint = 0;
        double m_dRootDistance = 70.0;
        STentacleSet* m_pSet = nullptr; // not owned
    };

    // What the worm solver shares with a worm strategy; nothing is kept in it yet.
    struct SWormSharedData
    {
    };

    // A line of particles 20 apart along -x from the origin.
    class CPositionStrategyWorm : public CPositionStrategy
    {
    public:
        CPositionStrategyWorm() : CPositionStrategy(POSITION_STRATEGY_WORM) {}

        CVector3<float> Generate() override;
        void Reset() override;

        void SetSharedData(SWormSharedData* pData) { m_pSharedData = pData; }
        SWormSharedData* GetSharedData() const { return m_pSharedData; }

    private:
        CVector3<float> m_Start;
        uint32_t m_uiCount = 0;
        SWormSharedData* m_pSharedData = nullptr; // stored, not used
        CVector3<float> m_Direction{0.0f, 0.0f, 1.0f};
    };
}
