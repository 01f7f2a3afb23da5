/*
 * Computes where emitted particles start. Apart from the primitive, which samples a distribution,
 * each strategy keeps a cursor that Generate advances and Reset rewinds. BuildFromMask must fill
 * the pixel list before the mask is walked, and the tentacle Reset must write the shared set's
 * directions and roots before its Generate reads them. The tentacle and worm resets also reseed
 * the particle random engine, which affects later draws from it.
 */
#include "Physics/kv_PositionStrategy.h"

#include "Physics/kv_ParticleMask.h"
#include "Physics/kv_ParticleRandomEngine.h"

#include <cmath>

namespace Korvane
{
    CVector3<float> CGridPositionStrategy::Generate()
    {
        // A zero z count is caught by the first comparison. The cursor stays put here, so later
        // calls keep returning the zero vector until Reset.
        if (m_uiCursorZ >= m_uiCountZ || m_uiCountX == 0 || m_uiCountY == 0)
            return {};
        const CVector3<float> cell(static_cast<float>(m_uiCursorX), static_cast<float>(m_uiCursorY), static_cast<float>(m_uiCursorZ));
        const CVector3<float> position(m_GridOrigin.x + cell.x * m_Spacing.x, m_GridOrigin.y + cell.y * m_Spacing.y,
                                       m_GridOrigin.z + cell.z * m_Spacing.z);
        // The cursor counts like an odometer. With counts 2, 2, 1 the cells are (0,0,0), (1,0,0),
        // (0,1,0), (1,1,0), then z becomes 1 and the walk is over.
        if (++m_uiCursorX >= m_uiCountX)
        {
            m_uiCursorX = 0;
            if (++m_uiCursorY >= m_uiCountY)
            {
                m_uiCursorY = 0;
                ++m_uiCursorZ;
            }
        }
        return position;
    }

    void CGridPositionStrategy::Reset()
    {
        m_uiCursorX = m_uiCursorY = m_uiCursorZ = 0;
    }

    bool CMengerSpongePositionStrategy::IsSolidCell(int i, int j, int k)
    {
        // Each pass tests the lowest base-3 digit of the three indices, then drops it. Cell (4, 1,
        // 0) has lowest digits 1, 1, 0 and is a hole; cell (1, 3, 0) has 1, 0, 0 and then 0, 1, 0,
        // so it is solid. Indices must not be negative, since their remainders would never equal
        // 1.
        while (i != 0 || j != 0 || k != 0)
        {
            const int ones = (i % 3 == 1) + (j % 3 == 1) + (k % 3 == 1);
            if (ones >= 2)
                return false;
            i /= 3;
            j /= 3;
            k /= 3;
        }
        return true;
    }

    CVector3<float> CMengerSpongePositionStrategy::Generate()
    {
        constexpr int n = CELLS_PER_SIDE;
        const CVector3<float> origin = GetOrigin();
        // The search resumes at the cursor. The saved y applies only to the first layer and the
        // saved x only to its first row; later ones start at 0, or cells would be skipped.
        for (int k = m_iCursorZ; k < n; ++k)
        {
            for (int j = (k == m_iCursorZ ? m_iCursorY : 0); j < n; ++j)
            {
                for (int i = (k == m_iCursorZ && j == m_iCursorY ? m_iCursorX : 0); i < n; ++i)
                {
                    if (!IsSolidCell(i, j, k))
                        continue;
                    // The cursor is left one cell past the one returned, with carries, so x and y
                    // stay within 0 to 26 and z reaches 27 only when the walk is done.
                    m_iCursorX = i + 1;
                    m_iCursorY = j;
                    m_iCursorZ = k;
                    if (m_iCursorX >= n)
                    {
                        m_iCursorX = 0;
                        if (++m_iCursorY >= n)
                        {
                            m_iCursorY = 0;
                            ++m_iCursorZ;
                        }
                    }
                    const float cellSize = GetCellSize();
                    // n / 2 is 13, so indices 0 to 26 become -13 to 13 around the origin. With
                    // cells about 22.2 wide, the outermost centres lie about 288.9 away on an
                    // axis.
                    const CVector3<float> cell(static_cast<float>(i - n / 2), static_cast<float>(j - n / 2), static_cast<float>(k - n / 2));
                    return origin + cell * cellSize;
                }
            }
        }
        // With z at n, later calls skip the loops at once. The sponge has 20 * 20 * 20 = 8000
        // solid cells, so particle 8001 and those after it land on the origin.
        m_iCursorX = 0;
        m_iCursorY = 0;
        m_iCursorZ = n;
        return origin;
    }

    void CMengerSpongePositionStrategy::Reset()
    {
        m_iCursorX = m_iCursorY = m_iCursorZ = 0;
    }

    // The mask's size is kept for Generate, which scales by it. The cursor is not touched, so
    // Reset is what starts a new list from its first pixel.
    void CTextureMaskPositionStrategy::BuildFromMask(const IParticleMask& mask)
    {
        m_Pixels.clear();
        m_uiWidth = mask.GetWidth();
        m_uiHeight = mask.GetHeight();
        for (uint32_t y = 0; y < m_uiHeight; ++y)
        {
            for (uint32_t x = 0; x < m_uiWidth; ++x)
            {
                if (mask.Sample(x, y) > 200)
                    m_Pixels.push_back({static_cast<float>(x), static_cast<float>(y)});
            }
        }
    }

    CVector3<float> CTextureMaskPositionStrategy::Generate()
    {
        CVector3<float> position(-2000.0f, -1860.0f, 0.0f);
        if (m_uiCursor < m_Pixels.size())
        {
            const SPixel& pixel = m_Pixels[m_uiCursor];
            // For a 100 by 100 mask, x runs from -1000 to 980 and y from -1000 down to -2980; the
            // minus sign puts later rows lower.
            position = {pixel.x * 20.0f - static_cast<float>(m_uiWidth) * 0.5f * 20.0f,
                        -pixel.y * 20.0f - static_cast<float>(m_uiHeight) * 0.5f * 20.0f, 0.0f};
        }
        // Stops at the end instead of wrapping back into the list.
        if (m_uiCursor < UINT32_MAX)
            ++m_uiCursor;
        return position;
    }

    // The point distribution matches the initial shape. SetShape returns early for an unchanged
    // shape, so without this one a strategy left as a point would have nothing to sample.
    CPrimitivePositionStrategy::CPrimitivePositionStrategy()
        : CPositionStrategy(POSITION_STRATEGY_PRIMITIVE)
        , m_pDistribution(new CDistributionPoint())
    {
    }

    void CPrimitivePositionStrategy::SetShape(uint8_t uiShape)
    {
        // Repeating the current shape keeps the distribution and whatever was set on it. A real
        // change replaces the object, so a pointer taken earlier from GetDistribution must not be
        // used afterwards.
        if (uiShape == m_uiShape)
            return;
        m_uiShape = uiShape;
        switch (uiShape)
        {
        case PRIMITIVE_SHAPE_BOX:
            m_pDistribution.Reset(new CDistributionBox(m_uiDistributionMode));
            break;
        case PRIMITIVE_SHAPE_SPHERE:
            m_pDistribution.Reset(new CDistributionSphere(m_uiDistributionMode));
            break;
        // An unknown shape code samples a point, though GetShape still reports the code given.
        default:
            m_pDistribution.Reset(new CDistributionPoint());
            break;
        }
    }

    void CPrimitivePositionStrategy::SetDistributionMode(uint8_t uiMode)
    {
        if (uiMode == m_uiDistributionMode)
            return;
        m_uiDistributionMode = uiMode;
        // The mode changes on the existing distribution and is also remembered for a box or sphere
        // made later.
        m_pDistribution->SetMode(uiMode);
    }

    namespace
    {
        constexpr CVector3<double> TENTACLE_DIRECTIONS[STentacleSet::TENTACLE_COUNT] = {
            {1.0, 0.0, 0.0}, {-1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, -1.0, 0.0}, {0.0, 0.0, 1.0}, {0.0, 0.0, -1.0},
        };
        constexpr double TENTACLE_ROOT_RADIUS = 70.0;
        constexpr float TENTACLE_LENGTH = 1600.0f;
    }

    void CPositionStrategyTentacle::Reset()
    {
        SeedParticleRandomEngine(8);
        m_uiTentacle = 0;
        m_uiPoint = 0;
        // An empty range: always 70, but the draw still takes its two outputs.
        m_dRootDistance = CRandomDouble(TENTACLE_ROOT_RADIUS, TENTACLE_ROOT_RADIUS).Generate();
        // The seed and the draw come before this test, so the random engine ends in the same state
        // with or without a set.
        if (m_pSet == nullptr)
            return;
        const double b = m_dRootDistance;
        const double ratio = b / TENTACLE_ROOT_RADIUS;
        // With the distance at 70 the ratio is 1 and e is 0, so each root is simply 70 along its
        // direction. The fmax keeps rounding from handing sqrt a negative number.
        const double e = std::sqrt(std::fmax(0.0, 1.0 - ratio * ratio));
        for (uint32_t t = 0; t < STentacleSet::TENTACLE_COUNT; ++t)
        {
            const CVector3<double>& direction = TENTACLE_DIRECTIONS[t];
            // The cross product of parallel vectors is zero and cannot be normalized, so the two
            // directions along y take x as their helper axis.
            const CVector3<double> up = std::fabs(Dot(direction, CVector3<double>(0.0, 1.0, 0.0))) > 0.99
                                            ? CVector3<double>(1.0, 0.0, 0.0)
                                            : CVector3<double>(0.0, 1.0, 0.0);
            STentacle& tentacle = m_pSet->m_Tentacles[t];
            tentacle.m_Direction = direction;
            tentacle.m_Tangent = Normalize(Cross(direction, up));
            tentacle.m_Bitangent = Normalize(Cross(tentacle.m_Tangent, direction));
            tentacle.m_Root = tentacle.m_Bitangent * (e * TENTACLE_ROOT_RADIUS) + direction * b;
        }
    }

    CVector3<float> CPositionStrategyTentacle::Generate()
    {
        if (m_uiTentacle >= STentacleSet::TENTACLE_COUNT)
            return {};
        // The indices are copied before the cursor moves on. It advances even without a set, so
        // the 1200-point limit counts calls, not points written.
        const uint32_t t = m_uiTentacle;
        const uint32_t p = m_uiPoint;
        if (++m_uiPoint >= STentacleSet::POINTS_PER_TENTACLE)
        {
            m_uiPoint = 0;
            ++m_uiTentacle;
        }
        if (m_pSet == nullptr)
            return {};
        const STentacle& tentacle = m_pSet->m_Tentacles[t];
        // Points are 8 units apart. The last, p = 199, is at 1592, so the +x tentacle runs from 70
        // to 1662.
        const float s = static_cast<float>(p) / 200.0f * TENTACLE_LENGTH;
        const CVector3<float> root(static_cast<float>(tentacle.m_Root.x), static_cast<float>(tentacle.m_Root.y),
                                   static_cast<float>(tentacle.m_Root.z));
        const CVector3<float> direction(static_cast<float>(tentacle.m_Direction.x), static_cast<float>(tentacle.m_Direction.y),
                                        static_cast<float>(tentacle.m_Direction.z));
        const CVector3<float> position = root + direction * s;
        // The set is one flat array: point 5 of tentacle 2 goes to index 405.
        m_pSet->m_BasePoints[t * STentacleSet::POINTS_PER_TENTACLE + p] = {position.x, position.y, position.z};
        return position;
    }

    void CPositionStrategyWorm::Reset()
    {
        SeedParticleRandomEngine(8);
        m_Start = {};
        // The member starts out as +z, so the line follows the x axis only once Reset has run.
        m_Direction = Normalize(CVector3<float>(1.0f, 0.0f, 0.0f));
        m_uiCount = 0;
    }

    CVector3<float> CPositionStrategyWorm::Generate()
    {
        // Particle 0 is at the start and particle 3 at (-60, 0, 0). The count stops at its
        // maximum, so it cannot wrap and put particles back at the start.
        const CVector3<float> position = m_Start - m_Direction * (static_cast<float>(m_uiCount) * 20.0f);
        if (m_uiCount < UINT32_MAX)
            ++m_uiCount;
        return position;
    }
}
