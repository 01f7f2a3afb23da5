/*
 * Keeps the particles of one system as CPU records and copies them one way, into GPU buffers that
 * the draws read. The constructor settles the count and allocates the blocks; Reset then places
 * the particles through an emitter and attaches each trail to its slots. In a frame, ApplyForce
 * changes the records, AddTrailPoints samples them, the uploads convert them to 40-byte float
 * instances and a draw binds those as stream 1. A draw shows whatever was uploaded last, so
 * changes to the records need an upload first. Trails take no points until Reset has run, since
 * their slot pointer is null before that. The billboard draw also keeps a cached binding into the
 * built-in technique, renewed when the technique's serial changes.
 */
#include "Physics/kv_ParticleState.h"

#include "Application/kv_Engine.h"
#include "Assets/kv_Texture.h"
#include "Core/kv_ContentBudget.h"
#include "Core/kv_Message.h"
#include "Core/kv_String.h"
#include "Graphics/kv_BufferDesc.h"
#include "Graphics/kv_GraphicsDevice.h"
#include "Graphics/kv_InputLayout.h"
#include "Graphics/kv_InstanceBuffer.h"
#include "Graphics/kv_ShaderResourceResolver.h"
#include "Graphics/kv_StructuredBuffer.h"
#include "Graphics/kv_SurfaceRuntime.h"
#include "Graphics/kv_TechniqueState.h"
#include "Graphics/kv_TechniqueStateRuntime.h"
#include "Graphics/kv_View.h"
#include "Physics/kv_ParticleEmitter.h"
#include "Physics/kv_ParticleRandomEngine.h"
#include "Scene/kv_Renderers.h"
#include "Scene/kv_Variable.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <new>

namespace Korvane
{
    namespace
    {
        constexpr uint32_t TRAIL_LENGTH = SParticleTrail::TRAIL_LENGTH;
        constexpr uint32_t RESET_SEED = 12345;
        static_assert(sizeof(SParticleInstance) == INSTANCE_STREAM_STRIDE, "the instances are the records of vertex stream 1");

        // Through a volatile float: GCC 12's vectoriser at -O2 turns a plain double -> float -> double round trip of
        // neighbouring components into a copy, and the trail would then keep unrounded positions in one build only.
        double ToFloatPrecision(double value)
        {
            // The narrowing loses digits on purpose: 0.1 comes back as about 0.10000000149.
            volatile float rounded = static_cast<float>(value);
            return static_cast<double>(rounded);
        }

        // The one place where double records become the float layout of the shaders, shared by
        // live instances and trail points so that both streams read alike. The quaternion goes out
        // in the order x, y, z, w.
        void WriteInstance(SParticleInstance& instance, const CVector3<double>& position, const CQuaternion<double>& rotation,
                           const CVector3<float>& color)
        {
            instance.m_Position[0] = static_cast<float>(position.x);
            instance.m_Position[1] = static_cast<float>(position.y);
            instance.m_Position[2] = static_cast<float>(position.z);
            instance.m_Rotation[0] = static_cast<float>(rotation.x);
            instance.m_Rotation[1] = static_cast<float>(rotation.y);
            instance.m_Rotation[2] = static_cast<float>(rotation.z);
            instance.m_Rotation[3] = static_cast<float>(rotation.w);
            instance.m_Color[0] = color.x;
            instance.m_Color[1] = color.y;
            instance.m_Color[2] = color.z;
        }

        // Writes uiCount records from the trail points into a mapped GPU buffer.
        void WriteTrailInstances(CBufferGPU* pBuffer, const SParticleTrailPoint* pPoints, size_t uiCount)
        {
            SMappedSubresource mapped;
            if (pBuffer == nullptr || !pBuffer->Map(MAP_WRITE_DISCARD, mapped, 0) || mapped.m_pData == nullptr)
                return;
            SParticleInstance* pInstances = static_cast<SParticleInstance*>(mapped.m_pData);
            for (size_t k = 0; k < uiCount; ++k)
                WriteInstance(pInstances[k], pPoints[k].m_Position, pPoints[k].m_Rotation, pPoints[k].m_Color);
            pBuffer->Unmap(0);
        }
    }

    // --- Trails ------------------------------------------------------------------------------------------------

    void SParticleTrail::Init(int32_t iIndex, const SParticleCpu& particle, const SParticleCpuCold& cold, SParticleTrailPoint* pPoints)
    {
        // Head 0 means nothing has been sampled yet, which makes the next AddPoint write without a
        // distance test.
        m_uiHead = 0;
        m_iParticle = iIndex;
        m_pPoints = pPoints;
        // Without slots the trail stays inert: AddPoint returns at once on the null pointer.
        if (pPoints == nullptr)
            return;
        const CVector3<double> position(ToFloatPrecision(particle.m_Position.x), ToFloatPrecision(particle.m_Position.y),
                                        ToFloatPrecision(particle.m_Position.z));
        const CQuaternion<double> rotation(ToFloatPrecision(cold.m_Rotation.x), ToFloatPrecision(cold.m_Rotation.y),
                                           ToFloatPrecision(cold.m_Rotation.z), ToFloatPrecision(cold.m_Rotation.w));
        // Every slot gets the starting pose, so the upload, which copies all 320 slots whatever
        // the head is, finds no unset points. Until the particle moves, all segments of the trail
        // have zero length.
        for (uint32_t k = 0; k < TRAIL_LENGTH; ++k)
        {
            SParticleTrailPoint& point = pPoints[k];
            point.m_Position = position;
            point.m_Rotation = rotation;
            point.m_Color = cold.m_Color;
        }
    }

    void SParticleTrail::AddPoint(const SParticleCpu& particle, const SParticleCpuCold& cold, float fMinimumDistance)
    {
        if (m_pPoints == nullptr)
            return;
        // The head is unsigned, so head - 1 at 0 would wrap to 2^64 - 1, and that modulo 320 is
        // slot 255, not the last slot 319. The test is therefore made only with a head above 0;
        // with head 5 it compares against slot 4.
        if (m_uiHead != 0)
        {
            const SParticleTrailPoint& last = m_pPoints[(m_uiHead - 1) % TRAIL_LENGTH];
            const float fDistance = static_cast<float>(Length(particle.m_Position - last.m_Position));
            // A distance equal to the minimum still counts as moved: with a minimum of 2.0, a step
            // of 1.5 is dropped and one of 2.0 is written. A minimum of 0 records a point on every
            // call.
            if (fMinimumDistance > fDistance)
                return;
        }
        SParticleTrailPoint& point = m_pPoints[m_uiHead % TRAIL_LENGTH];
        point.m_Position = particle.m_Position;
        point.m_Rotation = cold.m_Rotation;
        point.m_Color = cold.m_Color;
        point.m_fUnused = 0.0f;
        // The head stays within 0 to 319: after slot 319 is written it returns to 0, and the next
        // point replaces the oldest one.
        m_uiHead = (m_uiHead + 1) % TRAIL_LENGTH;
    }

    // --- Counts ------------------------------------------------------------------------------------------------

    uint64_t CParticleState::GetByteSize(uint64_t ullCount, bool bWithTrails)
    {
        // The CPU records are split in two, so both sizes count, plus one GPU instance. With
        // trails, the points dominate: 320 x (72 + 2 x 40) = 48,640 bytes for each particle. A
        // block added to the state must be added here too, or the maximum count would let states
        // outgrow the budget.
        uint64_t ullPerParticle = sizeof(SParticleCpu) + sizeof(SParticleCpuCold) + GPU_STRIDE;
        // A trail point is kept on the CPU and written into two GPU buffers (the instances and the structured one).
        if (bWithTrails)
            ullPerParticle += sizeof(SParticleTrail) + uint64_t(TRAIL_LENGTH) * (sizeof(SParticleTrailPoint) + 2 * GPU_STRIDE);
        // The size grows linearly with no fixed part, which is what lets GetMaxParticleCount
        // divide the budget by the size of one particle.
        return ullCount * ullPerParticle;
    }

    uint32_t CParticleState::GetMaxParticleCount(bool bWithTrails)
    {
        // The budget is far below 2^32 bytes, so every block also fits the 32-bit sizes of the buffers.
        static_assert(CONTENT_ASSET_BUDGET <= UINT32_MAX, "buffer sizes are 32-bit");
        // The division rounds down, so the count returned never exceeds the budget. Trails make
        // one particle far larger and so lower the limit.
        const uint64_t ullMax = CONTENT_ASSET_BUDGET / GetByteSize(1, bWithTrails);
        return static_cast<uint32_t>(std::min<uint64_t>(MAX_PARTICLE_COUNT, ullMax));
    }

    bool CParticleState::ParseParticleCount(const std::string& text, bool bWithTrails, uint32_t& uiCount, const std::string& strStateName)
    {
        // Read as the script getters read numbers (leading blanks, a sign, digits, anything after ignored), but
        // in 64 bits and without taking a negative number as a huge unsigned one.
        size_t i = 0;
        // The cast to unsigned char is required: isspace and isdigit are undefined for negative
        // char values, which bytes above 127 can be.
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        bool bNegative = false;
        // One sign at most is taken. In "--5" the second sign stops the digit loop, so the value
        // is 0.
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            bNegative = text[i++] == '-';
        uint64_t uiValue = 0;
        bool bHuge = false;
        for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        {
            uiValue = uiValue * 10 + static_cast<uint64_t>(text[i] - '0');
            if (uiValue > UINT32_MAX)
                bHuge = true;
            // Once past 32 bits the value is held at 2^32, so ten times it plus a digit always
            // fits 64 bits, however long the text. "5000000000" passes the limit at its tenth
            // digit and stays refused whatever digits follow.
            if (bHuge)
                uiValue = uint64_t(UINT32_MAX) + 1;
        }
        const uint32_t uiMax = GetMaxParticleCount(bWithTrails);
        // "-0" passes as 0 and "-5" is refused. Text without leading digits reaches this test as 0
        // and is accepted, so true does not mean that a number was found.
        if ((bNegative && uiValue != 0) || bHuge || uiValue > uiMax)
        {
            // The shift by 20 turns the budget from bytes into the megabytes the message shows.
            SetLastMessage("PARTICLE_STATE %s: INSTANCES \"%s\" refused: a state holds 0 to %u particles%s (%llu MB at most); "
                           "the state is not made",
                           strStateName.c_str(), text.c_str(), uiMax, bWithTrails ? " with trails" : "",
                           static_cast<unsigned long long>(CONTENT_ASSET_BUDGET >> 20));
            uiCount = 0;
            return false;
        }
        uiCount = static_cast<uint32_t>(uiValue);
        return true;
    }

    // --- Construction ------------------------------------------------------------------------------------------

    CParticleState::CParticleState(uint32_t uiCount, bool bWithTrails, CGraphicsDevice* pDevice)
        : CAsset(ASSET_KIND_PARTICLE_STATE)
        , m_bWithTrails(bWithTrails ? 1 : 0)
        , m_pDevice(pDevice)
    {
        // Checked before anything is allocated, because the products of count, trail length and
        // stride below are narrowed to 32 bits and rely on this limit.
        if (uiCount > GetMaxParticleCount(bWithTrails))
        {
            SetLastMessage("CParticleState: %u particles refused: a state holds at most %u%s", uiCount,
                           GetMaxParticleCount(bWithTrails), bWithTrails ? " with trails" : "");
            uiCount = 0;
        }
        // A failed attempt has already released its blocks, so the second call starts from null
        // pointers and makes empty ones. The trail flag is kept, and HasTrails still answers as
        // the caller asked.
        if (!AllocateCpuBlocks(uiCount, bWithTrails))
        {
            SetLastMessage("CParticleState: no memory for %u particles%s: the state is made empty", uiCount,
                           bWithTrails ? " with trails" : "");
            uiCount = 0;
            AllocateCpuBlocks(0, bWithTrails);
        }
        // Set only after allocation, so that the loops over the particles never run past the
        // blocks that were really obtained.
        m_uiParticleCount = uiCount;

        // The maximum keeps every byte size below 2^32; the sizes are still worked out in size_t.
        const size_t uiTrailPoints = size_t(uiCount) * TRAIL_LENGTH;
        // An empty state, or one without a device, gets no GPU buffers. The uploads and draws test
        // for the null buffers and do nothing, while the CPU simulation works the same.
        const bool bMakeGpu = pDevice != nullptr && uiCount != 0;
        if (bMakeGpu)
            m_Instances.m_pGpu = pDevice->CreateInstanceBuffer(GPU_STRIDE, uiCount,
                                                               MakeDynamicVertexBufferDesc(static_cast<uint32_t>(size_t(uiCount) * GPU_STRIDE)),
                                                               "ParticleState");
        if (!bWithTrails || !bMakeGpu)
            return;

        const uint32_t uiPointCount = static_cast<uint32_t>(uiTrailPoints);
        m_TrailInstances.m_pGpu = pDevice->CreateInstanceBuffer(
            GPU_STRIDE, uiPointCount, MakeDynamicVertexBufferDesc(static_cast<uint32_t>(uiTrailPoints * GPU_STRIDE)),
            "ParticleState_Trail");
        // A second GPU copy of the trail points, which shaders read through the view instead of as
        // a vertex stream. The view is made only when the buffer exists.
        m_pTrailStructuredGpu = pDevice->CreateStructuredBuffer(GPU_STRIDE, uiPointCount, "StructuredBuffer_ParticleState_Trail");
        if (m_pTrailStructuredGpu != nullptr)
            m_pTrailView = pDevice->CreateShaderResourceView(m_pTrailStructuredGpu);
    }

    bool CParticleState::AllocateCpuBlocks(uint32_t uiCount, bool bWithTrails)
    {
        try
        {
            m_Instances.m_pCpu = new CInstanceBufferCPU(m_uiCpuStride, uiCount);
            // Points into the instance block rather than owning memory, so it is valid only as
            // long as that block and is never deleted itself.
            m_pParticles = static_cast<SParticleCpu*>(m_Instances.m_pCpu->GetData());
            m_pCold = new SParticleCpuCold[uiCount]();
            if (bWithTrails)
            {
                // The 32-bit product cannot overflow: even 4,194,304 particles x 320 give
                // 1,342,177,280.
                m_TrailInstances.m_pCpu = new CInstanceBufferCPU(sizeof(SParticleTrailPoint), uiCount * TRAIL_LENGTH);
                m_pTrails = new SParticleTrail[uiCount];
            }
            return true;
        }
        catch (const std::bad_alloc&)
        {
            // Any of the allocations may be the one that failed; the blocks made before it are
            // released here, and the others are still null.
            FreeCpuBlocks();
            return false;
        }
    }

    void CParticleState::FreeCpuBlocks()
    {
        // Each pointer is cleared after its delete, so this may run on partly built blocks and
        // again later, as it does when the constructor falls back to an empty state that is then
        // destroyed.
        delete[] m_pTrails;
        m_pTrails = nullptr;
        delete[] m_pCold;
        m_pCold = nullptr;
        delete m_Instances.m_pCpu;
        m_Instances.m_pCpu = nullptr;
        m_pParticles = nullptr;
        delete m_TrailInstances.m_pCpu;
        m_TrailInstances.m_pCpu = nullptr;
    }

    CParticleState::~CParticleState()
    {
        // The view is deleted here, unlike the GPU buffers, which belong to the device.
        delete m_pTrailView;
        FreeCpuBlocks();
    }

    // --- Emission ----------------------------------------------------------------------------------------------

    void CParticleState::Reset(CParticleEmitter* pEmitter)
    {
        if (pEmitter == nullptr || !pEmitter->HasAllStrategies())
            return;
        // Seeding comes before the strategy's own reset and before every draw, so each Reset
        // starts from the same random sequence. Adding or removing a draw in InitParticle shifts
        // the values of all that follow.
        SeedParticleRandomEngine(RESET_SEED);
        pEmitter->GetPositionStrategy()->Reset();
        for (uint32_t i = 0; i < m_uiParticleCount; ++i)
            InitParticle(i, *pEmitter);
        // Trails come after all particles are placed, because Init copies the pose it finds. Only
        // CPU data changes here; the GPU buffers keep their old contents until the next upload.
        if (m_pTrails == nullptr)
            return;
        SParticleTrailPoint* pPoints = static_cast<SParticleTrailPoint*>(m_TrailInstances.m_pCpu->GetData());
        // Each particle owns 320 consecutive slots of the shared block: particle 2 has slots 640
        // to 959.
        for (uint32_t i = 0; i < m_uiParticleCount; ++i)
            m_pTrails[i].Init(static_cast<int32_t>(i), m_pParticles[i], m_pCold[i], pPoints + size_t(i) * TRAIL_LENGTH);
    }

    void CParticleState::InitParticle(uint32_t i, CParticleEmitter& emitter)
    {
        // Repeated from Reset because this can be called on its own for a single particle. Such a
        // call does not restart that particle's trail.
        if (i >= m_uiParticleCount || !emitter.HasAllStrategies())
            return;
        SParticleCpu& particle = m_pParticles[i];
        SParticleCpuCold& cold = m_pCold[i];
        cold.m_Color = {1.0f, 1.0f, 1.0f};
        cold.m_fAlpha = 1.0f;
        cold.m_Rotation = {0.0, 0.0, 0.0, 1.0};

        // Colour, position, rotation: their draws come in this order, before the six angle draws below.
        cold.m_Color = emitter.GetColorStrategy()->Generate();
        const CVector3<float> position = emitter.GetPositionStrategy()->Generate();
        particle.m_Position = {position.x, position.y, position.z};
        // Taken before any force moves the particle, so it keeps the point of emission.
        cold.m_RestPosition = particle.m_Position;
        const CQuaternion<float> rotation = emitter.GetRotationStrategy()->Generate();
        cold.m_Rotation = {rotation.x, rotation.y, rotation.z, rotation.w};

        cold.m_fAlpha = 1.0f;
        // Must stay above 0, or gravity, attraction and curl noise would skip the particle.
        particle.m_dInverseMass = 0.0025;
        particle.m_Force = {};
        particle.m_Velocity = {};
        cold.m_dSpare = 0.0;
        particle.m_dAge = 0.0;
        particle.m_bAlive = 1;
        cold.m_fSpare[0] = 1.0f;
        cold.m_fSpare[1] = 1.0f;

        // One full turn in radians, so a draw of 0.5 gives half a turn. Separate statements keep
        // the draws in the order x, y, z.
        const float ex = ParticleUnitFloat() * 6.2831855f;
        const float ey = ParticleUnitFloat() * 6.2831855f;
        const float ez = ParticleUnitFloat() * 6.2831855f;
        cold.m_EulerAngles = {ex, ey, ez};
        // Scales and shifts the draw to a range centred on 0: a draw of 0 gives -2.18 radians per
        // second (-125 degrees), 0.5 gives about 0 and 1 gives +2.18.
        const float ax = ParticleUnitFloat() * 4.363323f - 2.1816616f;
        const float ay = ParticleUnitFloat() * 4.363323f - 2.1816616f;
        const float az = ParticleUnitFloat() * 4.363323f - 2.1816616f;
        cold.m_AngularVelocity = {ax, ay, az};
    }

    // --- Uploads -----------------------------------------------------------------------------------------------

    void CParticleState::UploadInstances()
    {
        SMappedSubresource mapped;
        CInstanceBufferGPU* pBuffer = m_Instances.m_pGpu;
        if (pBuffer == nullptr || !pBuffer->Map(MAP_WRITE_DISCARD, mapped, 0) || mapped.m_pData == nullptr)
            return;
        SParticleInstance* pInstances = static_cast<SParticleInstance*>(mapped.m_pData);
        // Mapping with discard drops the previous contents, so every instance is rewritten,
        // including those of particles no longer alive.
        for (uint32_t i = 0; i < m_uiParticleCount; ++i)
        {
            WriteInstance(pInstances[i], m_pParticles[i].m_Position, m_pCold[i].m_Rotation, m_pCold[i].m_Color);
        }
        pBuffer->Unmap(0);
    }

    void CParticleState::UploadTrails()
    {
        if (m_TrailInstances.m_pCpu == nullptr)
            return;
        const SParticleTrailPoint* pPoints = static_cast<const SParticleTrailPoint*>(m_TrailInstances.m_pCpu->GetData());
        const size_t uiCount = size_t(m_uiParticleCount) * TRAIL_LENGTH;
        // Both buffers take the same records from the same points; each is skipped on its own when
        // it is missing or cannot be mapped.
        WriteTrailInstances(m_TrailInstances.m_pGpu, pPoints, uiCount);
        WriteTrailInstances(m_pTrailStructuredGpu, pPoints, uiCount);
    }

    void CParticleState::BindInstances(CGraphicsDevice& device) const
    {
        if (m_Instances.m_pGpu != nullptr)
            device.SetInstanceBuffer(m_Instances.m_pGpu, 1);
    }

    void CParticleState::BindTrailInstances(CGraphicsDevice& device) const
    {
        if (m_TrailInstances.m_pGpu != nullptr)
            device.SetInstanceBuffer(m_TrailInstances.m_pGpu, 1);
    }

    void CParticleState::AddTrailPoints(float fMinimumDistance)
    {
        // Looks at whether trails exist, not at whether they are enabled: a caller that honours
        // AreTrailsEnabled has to test it before calling.
        if (m_pTrails == nullptr)
            return;
        for (uint32_t i = 0; i < m_uiParticleCount; ++i)
            m_pTrails[i].AddPoint(m_pParticles[i], m_pCold[i], fMinimumDistance);
    }

    // --- Drawing -----------------------------------------------------------------------------------------------

    uint32_t CParticleState::DrawMeshInstances(const CMesh& mesh, const CPerScene& perScene, const CPerObject& perObject,
                                               uint32_t uiInstanceCount)
    {
        // The instance count is passed on as given, so the caller must keep it within the particle
        // count, which is the size of the buffer.
        if (m_pDevice == nullptr || m_Instances.m_pGpu == nullptr || uiInstanceCount == 0)
            return 0;
        BindInstances(*m_pDevice);
        return DrawMeshInstanced(mesh, perScene, perObject, uiInstanceCount);
    }

    // Segments lie between neighbouring points, so 320 points give 319 of them: 1,000 particles
    // draw 319,000 instances.
    uint32_t CParticleState::DrawMeshTrails(const CMesh& mesh, const CPerScene& perScene, const CPerObject& perObject)
    {
        if (m_pDevice == nullptr || m_TrailInstances.m_pGpu == nullptr || m_uiParticleCount == 0)
            return 0;
        BindTrailInstances(*m_pDevice);
        // The maximum count keeps count x 320 within 32 bits.
        return DrawMeshInstanced(mesh, perScene, perObject, m_uiParticleCount * (TRAIL_LENGTH - 1));
    }

    void CParticleState::UpdateMeshSemantics(const CMesh& mesh, const CPerScene& perScene, const CPerObject& perObject)
    {
        // The qualification is needed: an unqualified call would find this member, which takes the
        // same arguments, and recurse without end.
        Korvane::UpdateMeshSemantics(mesh, perScene, perObject);
    }

    void CParticleState::BindBillboardTechnique(CTechniqueState* pTechnique)
    {
        // Clearing the whole binding also forgets the texture, so DrawBillboards looks up its
        // typed pointer again.
        m_Billboard = SBillboardBinding();
        // Stored before the lookups, so a technique that lacks the pass or the variables is not
        // searched again on each draw.
        m_Billboard.m_uiTechniqueSerial = pTechnique != nullptr ? pTechnique->GetSerial() : 0;
        CTechniqueStatePassState* pPass = pTechnique != nullptr && pTechnique->PassCount() > 0 ? pTechnique->GetPass(0) : nullptr;
        if (pPass == nullptr)
            return;
        SPipelineStageStateConstantBuffers* pBuffers = pPass->GetConstantBuffers(STAGE_PIXEL);
        SPipelineStageStateConstantBuffer* pBuffer = pBuffers != nullptr ? pBuffers->GetBuffer(0) : nullptr;
        SShaderVariableState* pColor = pBuffer != nullptr ? pBuffer->FindVariableState("COLOR") : nullptr;
        // Four floats are written: a smaller value holder takes none.
        if (pColor != nullptr && pColor->GetVariable() != nullptr && pColor->GetVariable()->GetByteSize() >= 4 * sizeof(float))
            m_Billboard.m_pColor = pColor->GetVariable();
        SShaderResourceStateBuffer* pResources = pPass->GetShaderResources(STAGE_PIXEL);
        SShaderResourceState* pResource = pResources != nullptr ? pResources->GetState(0) : nullptr;
        // A resolver of another kind casts to null, and the draw then leaves that resource as it
        // is.
        if (pResource != nullptr)
            m_Billboard.m_pResolver = dynamic_cast<CShaderResourceTextureResolver<CTextureT<CTexture2D>>*>(pResource->GetResolver());
    }

    uint32_t CParticleState::DrawBillboards(CTexture* pTexture, const float (&afColor)[4])
    {
        if (m_pDevice == nullptr || m_Instances.m_pGpu == nullptr || m_uiParticleCount == 0 || pTexture == nullptr || !EngineExists())
            return 0;
        const SBuiltInResources& builtIns = GetBuiltInResources();
        CTechniqueState* pTechnique = builtIns.GetBillboardInstancedTechnique();
        CGeometry* pQuad = builtIns.GetBillboardQuad();
        if (pTechnique == nullptr || pQuad == nullptr)
            return 0;
        // Keyed on the serial: a new state may be made where a deleted one was.
        if (pTechnique->GetSerial() != m_Billboard.m_uiTechniqueSerial)
            BindBillboardTechnique(pTechnique);
        // After the rebinding above, which resets this pointer. The cast runs only when the
        // texture changes; a texture that is not 2D gives null, and null is what the resolver
        // receives.
        if (pTexture != m_Billboard.m_pTexture)
        {
            m_Billboard.m_pTexture = pTexture;
            m_Billboard.m_pTypedTexture = dynamic_cast<CTextureT<CTexture2D>*>(pTexture);
        }
        if (m_Billboard.m_pColor != nullptr)
        {
            float* pValue = static_cast<float*>(m_Billboard.m_pColor->GetValuePtr());
            for (int i = 0; i < 4; ++i)
                pValue[i] = afColor[i];
        }
        if (m_Billboard.m_pResolver != nullptr)
            m_Billboard.m_pResolver->SetTexture(m_Billboard.m_pTypedTexture);
        // Colour and texture are written before the draw that reads them. The technique is the
        // engine's shared one, so they are set again on every call instead of being assumed to
        // remain from the last.
        BindInstances(*m_pDevice);
        return DrawTechniqueStateInstanced(*pTechnique, *pQuad, m_uiParticleCount);
    }

    void CParticleState::UpdateBillboardSemantics(const CPerScene& perScene, const CPerObject& perObject)
    {
        if (!EngineExists())
            return;
        CTechniqueState* pTechnique = GetBuiltInResources().GetBillboardInstancedTechnique();
        if (pTechnique == nullptr)
            return;
        // Only technique values are refreshed here, from the scene and the object; DrawBillboards
        // does not do it, so the two calls are separate steps.
        SSemanticSources sources;
        MakeSemanticSources(perScene, perObject, sources);
        UpdateTechniqueStateSemantics(*pTechnique, sources);
    }

    // --- Forces by name ----------------------------------------------------------------------------------------

    EParticleForce ParticleForceFromName(const std::string& name)
    {
        struct SForceName
        {
            const char* m_szName;
            EParticleForce m_Force;
        };
        static constexpr SForceName FORCE_NAMES[] = {
            {"gravity", PARTICLE_FORCE_GRAVITY},
            {"attraction", PARTICLE_FORCE_ATTRACTION},
            {"perlin_noise", PARTICLE_FORCE_ATTRACTION},
            {"curl_noise", PARTICLE_FORCE_CURL_NOISE},
            {"rotation", PARTICLE_FORCE_ROTATION},
            {"integration", PARTICLE_FORCE_INTEGRATION},
        };
        // An unknown or empty name falls through to PARTICLE_FORCE_NONE, which ApplyForce ignores,
        // so a misspelt force has no effect and gives no message here.
        for (const SForceName& row : FORCE_NAMES)
        {
            if (EqualsNoCase(name, row.m_szName))
                return row.m_Force;
        }
        return PARTICLE_FORCE_NONE;
    }

    void CParticleState::ApplyForce(EParticleForce force, const CVector3<double>& target, const CVector3<double>& camera, double dt)
    {
        // Runs one force per call, and the caller sets the order. Integration clears the
        // accumulated force, so forces that add to it must run earlier in the frame. Only
        // attraction and curl noise use the target and the camera, and gravity alone takes no time
        // step.
        switch (force)
        {
        case PARTICLE_FORCE_GRAVITY: ApplyGravity(); break;
        case PARTICLE_FORCE_ATTRACTION: ApplyNoiseAttraction(target, camera, dt); break;
        case PARTICLE_FORCE_CURL_NOISE: ApplyCurlNoise(target, camera, dt); break;
        case PARTICLE_FORCE_ROTATION: ApplyRotation(dt); break;
        case PARTICLE_FORCE_INTEGRATION: Integrate(dt); break;
        case PARTICLE_FORCE_GRAVITY_THEN_INTEGRATION: ApplyGravityThenIntegrate(dt); break;
        case PARTICLE_FORCE_NONE: break;
        }
    }
}
