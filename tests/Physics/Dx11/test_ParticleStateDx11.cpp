/*
 * Checks that the bytes a particle state uploads can be read back unchanged from real Direct3D 11
 * buffers. The fixture registers the strategies and creates a device; the test then places eight
 * particles, uploads instances and trails, and copies each buffer back to the CPU for comparison.
 * The device has to outlive the state, which is a local of the test body and so is gone before
 * TearDown releases the device.
 */
#include "Graphics/Dx11/kv_BufferDx11.h"
#include "Graphics/Dx11/kv_GraphicsDeviceDx11.h"
#include "Graphics/Dx11/kv_Dx11TestSupport.h"
#include "Physics/kv_ColorStrategy.h"
#include "Physics/kv_ParticleState.h"
#include "Physics/kv_ParticleTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Korvane;

namespace
{
    class ParticleStateDx11 : public KorvaneTest::CParticleTest
    {
    protected:
        void SetUp() override
        {
            CParticleTest::SetUp();
            ASSERT_TRUE(m_Device.CreateD3DDevice());
        }
        void TearDown() override
        {
            m_Device.ReleaseAll();
            m_Device.ReleaseNative();
        }

        CGraphicsDeviceDx11 m_Device;
    };
}

// The uploads reach the GPU: instances in index order, dead ones too, and the trail records in both buffers.
TEST_F(ParticleStateDx11, UploadsReachTheGpuBuffers)
{
    CParticleEmitter emitter;
    KorvaneTest::SetStrategies(emitter, 6, 1, 1); // particle i at (-20 i, 0, 0)
    static_cast<CConstantColorStrategy*>(emitter.GetColorStrategy())->SetColor(0.5f, 0.25f, 1.0f);
    CParticleState state(8, true, &m_Device);
    ASSERT_NE(nullptr, state.GetInstanceBufferGPU());
    ASSERT_NE(nullptr, state.GetTrailBufferGPU());
    ASSERT_NE(nullptr, state.GetTrailStructuredBufferGPU());
    state.Reset(&emitter);
    // Killing a particle after Reset leaves its placement alone, so the loop below still expects
    // particle 5 at x = -100.
    state.GetParticle(5).m_bAlive = 0;
    state.UploadInstances();
    state.EnableTrails();
    state.UploadTrails();

    const auto read = [&](ID3D11Buffer* pBuffer) {
        const std::vector<uint8_t> bytes = Dx11Test::ReadBack(m_Device.GetNativeDevice(), m_Device.GetNativeContext(), pBuffer);
        // The record count comes from the size of the buffer read back, so the size assertions
        // also check how large the state made it.
        std::vector<SParticleInstance> instances(bytes.size() / sizeof(SParticleInstance));
        std::memcpy(instances.data(), bytes.data(), instances.size() * sizeof(SParticleInstance));
        return instances;
    };
    const std::vector<SParticleInstance> instances = read(static_cast<CInstanceBufferDx11*>(state.GetInstanceBufferGPU())->GetNative());
    ASSERT_EQ(8u, instances.size());
    for (uint32_t i = 0; i < 8; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(-20.0f * i, instances[i].m_Position[0]);
        EXPECT_EQ(1.0f, instances[i].m_Rotation[3]);
        EXPECT_EQ(0.25f, instances[i].m_Color[1]);
    }
    const std::vector<SParticleInstance> trail = read(static_cast<CInstanceBufferDx11*>(state.GetTrailBufferGPU())->GetNative());
    const std::vector<SParticleInstance> structured =
        read(static_cast<CStructuredBufferDx11*>(state.GetTrailStructuredBufferGPU())->GetNative());
    ASSERT_EQ(8u * 320u, trail.size());
    ASSERT_EQ(trail.size(), structured.size());
    // Each particle owns 320 consecutive trail records: record 7 * 320 + 100 = 2340 belongs to
    // particle 7, at x = -20 * 7 = -140.
    EXPECT_EQ(-140.0f, trail[7 * 320 + 100].m_Position[0]);
    EXPECT_EQ(0, std::memcmp(trail.data(), structured.data(), trail.size() * sizeof(SParticleInstance)));
}
