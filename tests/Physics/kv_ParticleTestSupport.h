#pragma once

#include "Physics/kv_ParticleEmitter.h"
#include "Physics/kv_ParticleMask.h"
#include "Physics/kv_ParticleStrategyRegistry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace KorvaneTest
{
    // Registers the particle strategies once, as the engine does at start-up.
    class CParticleTest : public ::testing::Test
    {
    protected:
        void SetUp() override { Korvane::RegisterParticleStrategies(); }
    };

    // An emitter built from registry keys, as the emitter script does.
    inline void SetStrategies(Korvane::CParticleEmitter& emitter, int iPosition, int iRotation, int iColor)
    {
        emitter.SetPositionStrategy(iPosition);
        emitter.SetRotationStrategy(iRotation);
        emitter.SetColorStrategy(iColor);
    }

    // A mask of given bytes that fails the test when asked for a texel outside it.
    class CTestMask : public Korvane::IParticleMask
    {
    public:
        CTestMask(uint32_t uiWidth, uint32_t uiHeight, std::vector<uint8_t> bytes)
            : m_uiWidth(uiWidth), m_uiHeight(uiHeight), m_Bytes(std::move(bytes)) {}

        uint32_t GetWidth() const override { return m_uiWidth; }
        uint32_t GetHeight() const override { return m_uiHeight; }
        uint8_t Sample(uint32_t x, uint32_t y) const override
        {
            EXPECT_LT(x, m_uiWidth);
            EXPECT_LT(y, m_uiHeight);
            const size_t i = size_t(y) * m_uiWidth + x;
            return x < m_uiWidth && y < m_uiHeight && i < m_Bytes.size() ? m_Bytes[i] : 0;
        }

    private:
        uint32_t m_uiWidth;
        uint32_t m_uiHeight;
        std::vector<uint8_t> m_Bytes;
    };
}
