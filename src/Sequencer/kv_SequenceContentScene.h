#pragma once

#include "Core/kv_ArrayPtr.h"
#include "Sequencer/kv_SequenceContent.h"

#include <cstdint>
#include <string>

namespace Korvane
{
    class CActorsManager;
    class CEntity;
    class CObject3D;
    class CPerScene;

    // How a sequence block shows 3D objects: while the block is active the
    // objects are updated and drawn with the block's own camera and lights.
    class CSequenceContentScene : public CSequenceContent
    {
    public:
        static constexpr uint32_t DIRECTIONAL_LIGHT_CAPACITY = 3;
        static constexpr uint32_t POINT_LIGHT_CAPACITY = 1;

        CSequenceContentScene();
        // Deletes the per-scene block.
        ~CSequenceContentScene() override;

        // The base start, then the particle systems of the objects restart:
        // every state an object's emitter component feeds is re-emitted from
        // that emitter (its emitted flag cleared first, set after).
        void Start(double dLocalTime) override;
        // The object updates (prepare) and draws (render) need a camera object
        // with a camera component and an object list: a content without them
        // updates and draws nothing.
        void Prepare(SSequenceBlockState& blockState) override;
        // Also puts the playing sprite states of the objects at the block's time.
        void Update(double dLocalTime, double dDelta, float fProgress) override;
        void Render(CRenderOutput* pOutput, SSequenceTrackState& trackState) override;
        bool IsVisible() const override { return true; }
        void UpdateParameters(float /*fProgress*/) override {}
        // The animation drives the objects, not values of the content: binding a playback state takes the
        // objects of its animation as the ones this content updates and draws.
        void OnPlaybackStateChanged() override;
        IVariable* FindAnimatedValue(const std::string& /*strName*/) override { return nullptr; }

        void SetActiveCamera(CObject3D* pCamera) { m_pActiveCamera = pCamera; }
        CObject3D* GetActiveCamera() const { return m_pActiveCamera; }
        // Files the object by its first light component's light type:
        // directional (1) or point (2). Another type, an object without a light
        // component or a light asset, and lights past the content's room for
        // their kind are ignored. The counts reach the per-scene block.
        bool AddActiveLight(CObject3D* pLight);
        uint32_t GetDirectionalLightCount() const { return m_uiDirectionalLightCount; }
        uint32_t GetPointLightCount() const { return m_uiPointLightCount; }
        CObject3D* GetDirectionalLight(uint32_t i) const { return i < m_uiDirectionalLightCount ? m_apDirectionalLights[i] : nullptr; }
        CObject3D* GetPointLight(uint32_t i) const { return i < m_uiPointLightCount ? m_apPointLights[i] : nullptr; }

        // The objects the content updates and draws, in order (not owned: the
        // node's actors hold them): the object list of the bound playback
        // state's animation, none without one.
        void SetObjects(const CArrayPtr<CObject3D>* pObjects) { m_pObjects = pObjects; }
        const CArrayPtr<CObject3D>* GetObjects() const { return m_pObjects; }
        // Shows the node's root objects that have at least one renderer, in
        // actor order (for drawing a node's objects without an animation).
        void CollectRenderedObjects(const CActorsManager& actors);

        CPerScene* GetPerScene() const { return m_pPerScene; }

    private:
        CObject3D* m_pActiveCamera = nullptr;
        CObject3D* m_apDirectionalLights[DIRECTIONAL_LIGHT_CAPACITY] = {};
        uint32_t m_uiDirectionalLightCount = 0;
        CObject3D* m_apPointLights[POINT_LIGHT_CAPACITY] = {};
        uint32_t m_uiPointLightCount = 0;
        CPerScene* m_pPerScene; // owned
        const CArrayPtr<CObject3D>* m_pObjects = nullptr;
        CArrayPtr<CObject3D> m_NodeObjects; // not owning
    };

    // Fills a scene content from the entity that carries its keys: the
    // ACTIVE_CAMERA actor and every ACTIVE_LIGHT actor, found by name among
    // the node's actors (names that find nothing are skipped).
    void ReadSceneContentKeys(CSequenceContentScene& content, const CEntity& entity, const CActorsManager& actors);

    // Why a scene content read from the CONTENT entity cannot draw (no bound
    // playback state, a state without an animation and so without objects, no
    // camera object with a camera component), as one clause naming the
    // missing name; empty when it can draw.
    std::string DescribeUndrawableScene(const CSequenceContentScene& content, const CEntity& contentEntity);

    // Installs the factory of the SCENE and ANIMATION block types.
    void RegisterSceneContent();
}
