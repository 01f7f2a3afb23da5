#pragma once

#include "Assets/kv_Asset.h"
#include "Core/kv_Quaternion.h"
#include "Core/kv_Vector3.h"
#include "Graphics/kv_GraphicsBackend.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Korvane
{
    class CAnimation;
    class CGraphicsDevice;
    class CInstanceBufferCPU;
    class CMesh;
    class CPerObject;
    class CPerScene;
    class CTechniqueState;
    class CTexture;
    class IVariable;
    template <class TTexture>
    class CShaderResourceTextureResolver;
    template <class TTexture>
    class CTextureT;
    class CTexture2D;
    class CInstanceBufferGPU;
    class CStructuredBufferCPU;
    class CStructuredBufferGPU;
    class CShaderResourceView;
    class CParticleEmitter;

    // One particle as the simulation sees it (double precision), in two records. Only the GPU instance and the
    // trail point have fixed layouts; the particle records are never stored or uploaded as they are, so they are
    // split for the frame: SParticleCpu holds what gravity and integration touch, SParticleCpuCold what only
    // emission, rotation, uploads, trails and the solvers use. Record i of each block is particle i.
    struct SParticleCpu
    {
        CVector3<double> m_Position;
        CVector3<double> m_Velocity;
        CVector3<double> m_Force;       // accumulated this frame, cleared by integration
        double m_dInverseMass;          // gravity, attraction and curl noise act only while above 0
        double m_dAge;                  // seconds since emission
        uint8_t m_bAlive;               // cleared by attraction and curl noise near the target
    };

    struct SParticleCpuCold
    {
        CQuaternion<double> m_Rotation;
        CVector3<float> m_Color;
        float m_fAlpha;
        double m_dSpare;
        float m_fSpare[2];
        CVector3<double> m_AngularVelocity; // radians per second about x, y, z
        CVector3<double> m_EulerAngles;
        CVector3<double> m_RestPosition;    // where it was emitted
        CVector3<double> m_ExplodeDirection;
        double m_dExplodeSpeed;
    };

    // The GPU record of one particle: vertex stream 1 of the particle shaders.
    struct SParticleInstance
    {
        float m_Position[3];
        float m_Rotation[4];
        float m_Color[3];
    };
    static_assert(sizeof(SParticleInstance) == 40, "the particle shaders read 40-byte instances");

    struct SParticleTrailPoint
    {
        CVector3<double> m_Position;
        CQuaternion<double> m_Rotation;
        CVector3<float> m_Color;
        float m_fUnused;
    };
    static_assert(sizeof(SParticleTrailPoint) == 72, "trail points are 72-byte records");

    // The ring of the last TRAIL_LENGTH positions of one particle, written in place (slot order, not age order).
    struct SParticleTrail
    {
        static constexpr uint32_t TRAIL_LENGTH = 320;

        void Init(int32_t iIndex, const SParticleCpu& particle, const SParticleCpuCold& cold, SParticleTrailPoint* pPoints);
        // Writes the next slot unless the particle is closer than the minimum distance to the last point written;
        // the first point after Init, and the first after the ring wraps, are written without that test.
        void AddPoint(const SParticleCpu& particle, const SParticleCpuCold& cold, float fMinimumDistance);

        uint64_t m_uiHead = 0;
        int32_t m_iParticle = 0;
        SParticleTrailPoint* m_pPoints = nullptr;
    };

    // Which force a name runs (matched ignoring case at load, so the frame never compares names).
    enum EParticleForce : int
    {
        PARTICLE_FORCE_NONE = 0,
        PARTICLE_FORCE_GRAVITY,
        PARTICLE_FORCE_ATTRACTION, // "attraction" and "perlin_noise"
        PARTICLE_FORCE_CURL_NOISE,
        PARTICLE_FORCE_ROTATION,
        PARTICLE_FORCE_INTEGRATION,
        // Gravity directly followed by integration, done in one pass over the records: each particle's steps
        // depend on that particle alone, so the result is the same as the two passes.
        PARTICLE_FORCE_GRAVITY_THEN_INTEGRATION,
    };
    EParticleForce ParticleForceFromName(const std::string& name);

    // The particles of one particle system (asset kind 47): the CPU records, the GPU instance buffer they are
    // copied to each frame and, when asked for, a trail of 320 past positions per particle.
    class CParticleState : public CAsset
    {
    public:
        static constexpr uint32_t GPU_STRIDE = sizeof(SParticleInstance);
        // Larger counts are refused: a state that size is a typing error in a script, not a particle system.
        static constexpr uint32_t MAX_PARTICLE_COUNT = 4u * 1024u * 1024u;

        // The bytes a state of that many particles allocates, CPU records, trails and GPU buffers together.
        static uint64_t GetByteSize(uint64_t ullCount, bool bWithTrails);
        // The largest count a state can hold: its byte size must fit the content budget.
        static uint32_t GetMaxParticleCount(bool bWithTrails);
        // An INSTANCES text read as a whole number. A negative number or one above the maximum is refused with
        // a message naming the state and gives 0; text that is not a number gives 0, as it always has.
        static bool ParseParticleCount(const std::string& text, bool bWithTrails, uint32_t& uiCount,
                                       const std::string& strStateName = std::string());

        // The GPU buffers come from the device (none without one). A count above the maximum, or one whose
        // blocks cannot be had, is refused with a message: the state is then made empty.
        CParticleState(uint32_t uiCount, bool bWithTrails, CGraphicsDevice* pDevice = GetGraphicsDevice());
        ~CParticleState() override;
        CParticleState(const CParticleState&) = delete;
        CParticleState& operator=(const CParticleState&) = delete;

        uint32_t GetParticleCount() const { return m_uiParticleCount; }
        SParticleCpu& GetParticle(uint32_t i) { return m_pParticles[i]; }
        const SParticleCpu& GetParticle(uint32_t i) const { return m_pParticles[i]; }
        SParticleCpu* GetParticles() { return m_pParticles; }
        SParticleCpuCold& GetParticleCold(uint32_t i) { return m_pCold[i]; }
        const SParticleCpuCold& GetParticleCold(uint32_t i) const { return m_pCold[i]; }

        bool HasTrails() const { return m_bWithTrails != 0; }
        bool AreTrailsEnabled() const { return m_bTrailsEnabled != 0; }
        void EnableTrails() { m_bTrailsEnabled = 1; }
        SParticleTrail* GetTrails() { return m_pTrails; }

        // The animation the script's INTERNAL_MOTION names.
        void SetInternalMotion(CAnimation* pAnimation) { m_pInternalMotion = pAnimation; }
        CAnimation* GetInternalMotion() const { return m_pInternalMotion; }

        bool IsEmitted() const { return m_bEmitted != 0; }
        void SetEmitted(bool bEmitted) { m_bEmitted = bEmitted ? 1 : 0; }

        CInstanceBufferCPU* GetInstanceBufferCPU() const { return m_Instances.m_pCpu; }
        CInstanceBufferGPU* GetInstanceBufferGPU() const { return m_Instances.m_pGpu; }
        CInstanceBufferCPU* GetTrailBufferCPU() const { return m_TrailInstances.m_pCpu; }
        CInstanceBufferGPU* GetTrailBufferGPU() const { return m_TrailInstances.m_pGpu; }
        // Written from the trail CPU block; it has no CPU block of its own.
        CStructuredBufferGPU* GetTrailStructuredBufferGPU() const { return m_pTrailStructuredGpu; }
        CShaderResourceView* GetTrailView() const { return m_pTrailView; }

        // Re-emits every particle; needs an emitter with all three strategies, else nothing changes.
        void Reset(CParticleEmitter* pEmitter);
        void InitParticle(uint32_t i, CParticleEmitter& emitter);

        // Copy the CPU records into the GPU buffers (write-discard); a missing buffer or a failed map skips it.
        void UploadInstances();
        void UploadTrails();
        // The instance buffer, or the trail instance buffer, as vertex stream 1 (skipped without one).
        void BindInstances(CGraphicsDevice& device) const;
        void BindTrailInstances(CGraphicsDevice& device) const;
        // One more point on every trail (none without trails): particle i's position, rotation and colour when
        // it moved at least the minimum distance from the last point of trail i.
        void AddTrailPoints(float fMinimumDistance);

        // Draws through the device the state was made with; nothing without it or without the GPU buffer.
        // Every surface of the mesh's first layer, instanced uiInstanceCount times over the instances (stream 1).
        // Returns the surfaces drawn.
        uint32_t DrawMeshInstances(const CMesh& mesh, const CPerScene& perScene, const CPerObject& perObject, uint32_t uiInstanceCount);
        // The same over the trail points: one instance per segment between consecutive points, 319 a particle.
        uint32_t DrawMeshTrails(const CMesh& mesh, const CPerScene& perScene, const CPerObject& perObject);
        void UpdateMeshSemantics(const CMesh& mesh, const CPerScene& perScene, const CPerObject& perObject);
        // One camera-facing "BillboardQuad" per particle with the engine's "BillboardInstanced" technique state:
        // the colour into its "COLOR" (pass 0, pixel stage, first constant buffer), the texture into its first
        // pixel resource. Nothing when the technique state, the quad, the buffer or the texture is missing.
        // Returns the passes drawn.
        uint32_t DrawBillboards(CTexture* pTexture, const float (&afColor)[4]);
        void UpdateBillboardSemantics(const CPerScene& perScene, const CPerObject& perObject);

        // Forces (a live particle is alive with an inverse mass above 0).
        void ApplyGravity();
        void ApplyNoiseAttraction(const CVector3<double>& target, const CVector3<double>& camera, double dt);
        void ApplyCurlNoise(const CVector3<double>& target, const CVector3<double>& camera, double dt);
        void ApplyRotation(double dt);
        void Integrate(double dt);
        void ApplyGravityThenIntegrate(double dt);
        void ApplyForce(EParticleForce force, const CVector3<double>& target, const CVector3<double>& camera, double dt);

    private:
        // The CPU blocks of that many particles; false, with nothing kept, when the memory cannot be had.
        bool AllocateCpuBlocks(uint32_t uiCount, bool bWithTrails);
        void FreeCpuBlocks();

        template <class TCpu, class TGpu>
        struct SBufferPair
        {
            TCpu* m_pCpu = nullptr; // owned
            TGpu* m_pGpu = nullptr; // the device's
        };

        uint8_t m_bEmitted = 0;
        uint32_t m_uiParticleCount = 0;
        uint32_t m_uiCpuStride = sizeof(SParticleCpu);
        uint32_t m_uiGpuStride = GPU_STRIDE;
        SBufferPair<CInstanceBufferCPU, CInstanceBufferGPU> m_Instances;
        SBufferPair<CInstanceBufferCPU, CInstanceBufferGPU> m_TrailInstances;
        CStructuredBufferGPU* m_pTrailStructuredGpu = nullptr; // the device's
        CShaderResourceView* m_pTrailView = nullptr;
        SParticleTrail* m_pTrails = nullptr;
        CAnimation* m_pInternalMotion = nullptr; // stored for the script, not used here
        uint8_t m_bTrailsEnabled = 0;
        uint8_t m_bWithTrails = 0;
        SParticleCpu* m_pParticles = nullptr; // the CPU instance block
        SParticleCpuCold* m_pCold = nullptr;  // owned, zero-filled like the instance block
        CGraphicsDevice* m_pDevice = nullptr;  // the one the GPU buffers come from

        // What the billboard draw writes into, found once per technique state (the engine binds the state after
        // the particle states were made) so that the frame looks up no name.
        struct SBillboardBinding
        {
            uint64_t m_uiTechniqueSerial = 0; // the bound state's (0: none)
            IVariable* m_pColor = nullptr;
            CShaderResourceTextureResolver<CTextureT<CTexture2D>>* m_pResolver = nullptr;
            CTexture* m_pTexture = nullptr;
            CTextureT<CTexture2D>* m_pTypedTexture = nullptr;
        };
        SBillboardBinding m_Billboard;
        void BindBillboardTechnique(CTechniqueState* pTechnique);
    };
}
