#pragma once

#include "Scene/kv_Component.h"

#include <cstdint>

namespace Korvane
{
    class CMesh;
    class CParticleState;
    class CPerObject;
    class CPerScene;
    class CRenderOutput;
    class CTexture;
    class CNamed;
    class CGeometry;
    class CObject3D;
    class CSpriteState;
    class CTechniqueState;
    template <class TSpriteState>
    class CShaderResourceSpriteResolverT;
    class CVertexBufferCPU;
    struct STextureAtlasFrame;

    // Holds the mesh a mesh renderer draws (not owned).
    class CMeshed
    {
    public:
        CMeshed() = default;
        virtual ~CMeshed() = default;

        void SetMesh(CMesh* pMesh) { m_pMesh = pMesh; }
        CMesh* GetMesh() const { return m_pMesh; }

    protected:
        CMesh* m_pMesh = nullptr;
    };

    // The surfaces of a mesh's first layer, subset by subset, each with its
    // subset's geometry. Subsets and geometries the scripts did not resolve
    // (null) are skipped. The draws return how many surfaces were drawn.
    uint32_t DrawMesh(const CMesh& mesh, CRenderOutput& output, const CPerScene& perScene, const CPerObject& perObject);
    uint32_t DrawMeshInstanced(const CMesh& mesh, const CPerScene& perScene, const CPerObject& perObject, uint32_t uiInstanceCount);
    void UpdateMeshSemantics(const CMesh& mesh, const CPerScene& perScene, const CPerObject& perObject);

    // A mesh drawn where its object is.
    class CRigidMeshRenderer : public CMeshed, public CComponent
    {
    public:
        CRigidMeshRenderer() : CComponent(COMPONENT_TYPE_RIGID_MESH_RENDERER) {}
        ~CRigidMeshRenderer() override = default;

        // Does nothing without a mesh. The mesh's semantic variables are
        // written just before it is drawn, from this frame's camera, lights
        // and object matrices (a mesh may be shared by several objects).
        void Render(CRenderOutput& output, const CPerScene& perScene, const CPerObject& perObject);
    };

    // A mesh once per particle of a particle state, and once per segment of
    // its trails when they are enabled.
    class CInstancedMeshRenderer : public CComponent, public CMeshed
    {
    public:
        // The smallest move that adds a point to a particle's trail.
        static constexpr float TRAIL_MINIMUM_DISTANCE = 0.2f;

        CInstancedMeshRenderer() : CComponent(COMPONENT_TYPE_INSTANCED_MESH_RENDERER) {}
        ~CInstancedMeshRenderer() override = default;

        void SetState(CParticleState* pState) { m_pState = pState; }
        CParticleState* GetState() const { return m_pState; }

        // Both do nothing without a state and a mesh. Update adds the trail
        // points; Render writes the mesh's semantic variables from this
        // frame's camera and object matrices, uploads the instances (and
        // enabled trails) and draws them.
        void Render(CRenderOutput& output, const CPerScene& perScene, const CPerObject& perObject);
        void Update(const CPerScene& perScene, const CPerObject& perObject);

    private:
        CParticleState* m_pState = nullptr; // not owned
    };

    // A textured camera-facing quad per particle of a particle state.
    class CInstancedBillboardRenderer : public CComponent
    {
    public:
        CInstancedBillboardRenderer() : CComponent(COMPONENT_TYPE_INSTANCED_BILLBOARD_RENDERER) {}
        ~CInstancedBillboardRenderer() override = default;

        void SetTexture(CTexture* pTexture) { m_pTexture = pTexture; }
        CTexture* GetTexture() const { return m_pTexture; }
        void SetColor(float r, float g, float b, float a);
        const float* GetColor() const { return m_afColor; }
        void SetState(CParticleState* pState) { m_pState = pState; }
        CParticleState* GetState() const { return m_pState; }

        // Does nothing without a state and a texture. Writes the billboard
        // technique's semantic variables from this frame's camera, then
        // uploads and draws; trails are uploaded when enabled but never
        // drawn here.
        void Render(CRenderOutput& output, const CPerScene& perScene, const CPerObject& perObject);

    private:
        CTexture* m_pTexture = nullptr; // not owned
        float m_afColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        CParticleState* m_pState = nullptr; // not owned
    };

    // Kept for the scripts that name one; it draws nothing.
    class CMetaballsRenderer : public CComponent
    {
    public:
        // The threshold of the assets interpreter's legacy entries.
        static constexpr float LEGACY_THRESHOLD = 0.6f;

        CMetaballsRenderer() : CComponent(COMPONENT_TYPE_METABALLS_RENDERER) {}
        explicit CMetaballsRenderer(float fThreshold) : CComponent(COMPONENT_TYPE_METABALLS_RENDERER), m_fThreshold(fThreshold) {}
        ~CMetaballsRenderer() override = default;

        float GetThreshold() const { return m_fThreshold; }

    private:
        float m_fThreshold = 0.0f;
    };

    // Which frame of a sprite event shows: while playing, int(time x fps)
    // modulo the frame count (stored as the new frame index); otherwise the
    // stored index. False when there is no frame to show: no frames at all, or
    // a stored index past the last frame.
    bool SelectAtlasFrame(bool bPlaying, double dTime, float fFps, uint32_t uiFrameCount, uint32_t& uiFrameIndex);

    // The process-wide horizontal offset of the sprite quad: it starts at
    // -0.4 and moves by 0.001 at every sprite draw. Returns the new value.
    float AdvanceSpriteQuadOffset();
    float GetSpriteQuadOffset();

    // The frame a sprite state shows now: while it plays, the frame its time
    // selects in the current event, whose index and page it keeps; otherwise
    // the frame at its stored index. Null when there is none (no event, no
    // frames, a stored index past the last frame).
    STextureAtlasFrame* SelectSpriteFrame(CSpriteState& state);

    // Writes the frame onto the four corners of a sprite quad (0 left bottom,
    // 1 right bottom, 2 left top, 3 right top) centred at x = offset, 1.0 wide
    // and 0.4 high; texture coordinates are texel corners over the page size.
    // A rotated frame is shown turned by a quarter turn. False (nothing
    // written) for fewer than four vertices or an empty page size.
    bool WriteSpriteFrameQuad(CVertexBufferCPU& vertices, const STextureAtlasFrame& frame, uint32_t uiPageWidth, uint32_t uiPageHeight,
                              float fOffset);

    // One frame of a texture atlas on a quad.
    class CAtlasFrameRenderer : public CComponent
    {
    public:
        explicit CAtlasFrameRenderer(int iType) : CComponent(iType) {}
        ~CAtlasFrameRenderer() override = default;

        uint32_t GetPageIndex() const { return m_uiPageIndex; }

        // Selects the state's frame, moves the quad offset on and writes the
        // frame into the quad (its CPU copy, then all of its GPU vertices).
        // Frames are measured on the page at the renderer's page index. False,
        // and nothing to draw, when the state has no frame to show, that page
        // is missing or has no size, or the quad's GPU vertices cannot be
        // written.
        bool UpdateFrameQuad(CSpriteState& state, CGeometry& quad);

    protected:
        uint32_t m_uiPageIndex = 0;
    };

    class CSpriteRenderer : public CAtlasFrameRenderer
    {
    public:
        CSpriteRenderer() : CAtlasFrameRenderer(COMPONENT_TYPE_SPRITE_RENDERER) {}
        ~CSpriteRenderer() override = default;

        void SetSpriteState(CSpriteState* pSpriteState) { m_pSpriteState = pSpriteState; }
        CSpriteState* GetSpriteState() const { return m_pSpriteState; }

        // The state's frame on the engine's "SpriteQuad" with the production's
        // "Sprite" technique state, at the object's place. Nothing without a
        // sprite state, that technique state (with a sprite resolver first in
        // its pixel stage), the quad or a frame to show.
        void Render(CRenderOutput& output, const CPerScene& perScene, const CPerObject& perObject);

    private:
        CSpriteState* m_pSpriteState = nullptr; // not owned
        uint64_t m_uiBoundTechniqueSerial = 0;               // of the technique state m_pResolver was found in (0: none)
        CShaderResourceSpriteResolverT<CSpriteState>* m_pResolver = nullptr; // not owned
    };

    // Sets the time of every playing sprite state drawn by the object and its
    // children, so that their frames follow the block that shows them.
    void SetPlayingSpriteStatesTime(CObject3D& object, double dTime);
}
