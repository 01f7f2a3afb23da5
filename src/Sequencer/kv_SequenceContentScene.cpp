/*
 * Shows a block's 3D objects with a camera and lights of its own. MakeScene finds camera and
 * lights by actor name and binds a playback state, whose animation supplies the object list;
 * CollectRenderedObjects can supply one from a node's actors instead. During playback, Start
 * restarts particles, Update sets sprite times, Prepare updates the object hierarchies and Render
 * writes camera and lights into the per-scene block before drawing with it. Objects, camera and
 * lights are borrowed pointers, so the actors must outlive their use here. When a scene cannot be
 * drawn, DescribeUndrawableScene gives the first reason it finds.
 */
#include "Sequencer/kv_SequenceContentScene.h"

#include "Animation/kv_Animation.h"
#include "Animation/kv_AnimationPlaybackState.h"
#include "Assets/kv_LightAsset.h"
#include "Content/kv_Entity.h"
#include "Content/kv_Property.h"
#include "Core/kv_Message.h"
#include "Core/kv_String.h"
#include "Graphics/kv_PerScene.h"
#include "Physics/kv_ParticleEmitterComponent.h"
#include "Physics/kv_ParticleState.h"
#include "Physics/kv_ParticleStateComponent.h"
#include "Scene/kv_ActorsManager.h"
#include "Scene/kv_CameraComponent.h"
#include "Scene/kv_EngineNode.h"
#include "Scene/kv_LightComponent.h"
#include "Scene/kv_Object3D.h"
#include "Scene/kv_Renderers.h"
#include "Sequencer/kv_SequenceContentTypes.h"

namespace Korvane
{
    namespace
    {
        bool HasRenderers(const CObject3D& object)
        {
            return !object.GetRigidMeshRenderers().IsEmpty() || !object.GetInstancedMeshRenderers().IsEmpty() ||
                   !object.GetInstancedBillboardRenderers().IsEmpty() || !object.GetSpriteRenderers().IsEmpty();
        }

        constexpr const char* ANIMATION_CATEGORY = "ANIMATION";

        // The first ANIMATION child carries the keys when it is the only one.
        const CEntity& SceneKeysEntity(const CEntity& content)
        {
            const std::vector<CEntity*> animations = content.GetChildEntities(ANIMATION_CATEGORY);
            // Two ANIMATION children, like none, give back the content itself. MakeScene and
            // DescribeMissingPlayback compare the returned address with the content's to tell the
            // cases apart, so this has to stay a reference to the entity and not become a copy.
            return animations.size() == 1 ? *animations.front() : content;
        }

        // Without a single ANIMATION child the block names its playback state by
        // its NAME; with one, or with more, the reader then binds the first
        // child's PLAYBACK over it.
        CSequenceContent* MakeScene(const SSequenceContentRead& read)
        {
            CSequenceContentScene* pContent = new CSequenceContentScene();
            pContent->SetData(new SSequenceContentData(SEQUENCE_CONTENT_SCENE, read.m_strName));
            // Without a node or an entity the content is still returned; it has no camera and no
            // objects then, so Render draws nothing.
            if (read.m_pNode == nullptr || read.m_pContent == nullptr)
                return pContent;
            const CEntity& keys = SceneKeysEntity(*read.m_pContent);
            ReadSceneContentKeys(*pContent, keys, *read.m_pNode);
            if (&keys == read.m_pContent && read.m_pAssetsManager != nullptr)
                pContent->SetPlaybackState(
                    dynamic_cast<CAnimationPlaybackState*>(read.m_pAssetsManager->FindAnimationPlaybackState(read.m_strName)));
            return pContent;
        }

        // Why no playback state is bound: the name the block asked for last,
        // the first ANIMATION child's PLAYBACK when there is a child, else the
        // NAME.
        std::string DescribeMissingPlayback(const CEntity& content)
        {
            const CEntity* pAnimation = content.GetChildEntity(ANIMATION_CATEGORY, 0);
            const CEntity& named = SceneKeysEntity(content);
            // With two ANIMATION children and no PLAYBACK on the first, SceneKeysEntity gives the
            // content, so the NAME is reported. With a single such child the test after this one
            // catches it.
            if (pAnimation != nullptr && pAnimation->HasProperty("PLAYBACK"))
                return "no animation playback state \"" + pAnimation->GetPropertyValueAsString("PLAYBACK") + "\"";
            if (&named != &content)
                return "its ANIMATION child gives no PLAYBACK";
            return "no animation playback state \"" + content.GetPropertyValueAsString("NAME") + "\"";
        }
    }

    CSequenceContentScene::CSequenceContentScene() : CSequenceContent(SEQUENCE_CONTENT_SCENE, true), m_pPerScene(CreatePerScene()) {}

    CSequenceContentScene::~CSequenceContentScene()
    {
        delete m_pPerScene;
    }

    void CSequenceContentScene::OnPlaybackStateChanged()
    {
        // The address of the animation's own list is kept, not a copy, so the animation must stay
        // alive while it is bound. Without a state or an animation the list becomes null, which
        // also drops one set by CollectRenderedObjects.
        const CAnimation* pAnimation = m_pPlaybackState != nullptr ? m_pPlaybackState->GetAnimation() : nullptr;
        SetObjects(pAnimation != nullptr ? &pAnimation->GetObjects() : nullptr);
    }

    bool CSequenceContentScene::AddActiveLight(CObject3D* pLight)
    {
        const CLightComponent* pComponent = pLight != nullptr ? pLight->GetLightComponent(0) : nullptr;
        const CLightAsset* pAsset = pComponent != nullptr ? pComponent->GetLightAsset() : nullptr;
        if (pAsset == nullptr)
            return false;
        bool bAdded = false;
        // The count doubles as the next free slot. With three directional lights filed, a fourth
        // finds 3 < 3 false and is refused unless it also counts as a point light; the counts
        // passed on below are then unchanged. Adding the same object twice takes two slots.
        if (pAsset->IsDirectional() && m_uiDirectionalLightCount < DIRECTIONAL_LIGHT_CAPACITY)
        {
            m_apDirectionalLights[m_uiDirectionalLightCount++] = pLight;
            bAdded = true;
        }
        else if (pAsset->IsPoint() && m_uiPointLightCount < POINT_LIGHT_CAPACITY)
        {
            m_apPointLights[m_uiPointLightCount++] = pLight;
            bAdded = true;
        }
        m_pPerScene->SetDirectionalLightCount(static_cast<int>(m_uiDirectionalLightCount));
        m_pPerScene->SetPointLightCount(static_cast<int>(m_uiPointLightCount));
        return bAdded;
    }

    void CSequenceContentScene::CollectRenderedObjects(const CActorsManager& actors)
    {
        m_NodeObjects.Clear();
        for (uint32_t i = 0; i < actors.GetActorCount(); ++i)
        {
            CObject3D* pObject = actors.GetActor(i);
            // Children are left out because Prepare and Render call UpdateHierarchy and
            // RenderHierarchy on the listed objects: a child listed beside its parent would be
            // updated and drawn twice.
            if (pObject != nullptr && pObject->GetParent() == nullptr && HasRenderers(*pObject))
                m_NodeObjects.Add(pObject);
        }
        m_pObjects = &m_NodeObjects;
    }

    void CSequenceContentScene::Start(double dLocalTime)
    {
        CSequenceContent::Start(dLocalTime);
        if (m_pObjects == nullptr)
            return;
        // Clearing is a pass of its own because one particle state can be reached from several
        // objects. If A emits a state that B, later in the list, holds in its state component, a
        // single loop would set the flag at A and clear it again at B. States that no emitter
        // component feeds stay cleared.
        for (CObject3D* pObject : *m_pObjects)
        {
            if (pObject == nullptr)
                continue;
            if (const CParticleEmitterComponent* pEmitter = pObject->GetParticleEmitterComponent())
                for (CParticleState* pState : pEmitter->GetStates())
                    pState->SetEmitted(false);
            if (const CParticleStateComponent* pComponent = pObject->GetParticleStateComponent())
                if (CParticleState* pState = pComponent->GetState())
                    pState->SetEmitted(false);
        }
        for (CObject3D* pObject : *m_pObjects)
        {
            const CParticleEmitterComponent* pEmitter = pObject != nullptr ? pObject->GetParticleEmitterComponent() : nullptr;
            if (pEmitter == nullptr)
                continue;
            for (CParticleState* pState : pEmitter->GetStates())
            {
                if (pEmitter->GetEmitter() != nullptr)
                    pState->Reset(pEmitter->GetEmitter());
                pState->SetEmitted(true);
            }
        }
    }

    void CSequenceContentScene::Prepare(SSequenceBlockState& blockState)
    {
        CSequenceContent::Prepare(blockState);
        if (m_pObjects == nullptr)
            return;
        for (CObject3D* pObject : *m_pObjects)
            if (pObject != nullptr)
                pObject->UpdateHierarchy(m_pPerScene);
    }

    void CSequenceContentScene::Update(double dLocalTime, double dDelta, float fProgress)
    {
        CSequenceContent::Update(dLocalTime, dDelta, fProgress);
        if (m_pObjects == nullptr)
            return;
        for (CObject3D* pObject : *m_pObjects)
            if (pObject != nullptr)
                SetPlayingSpriteStatesTime(*pObject, dLocalTime);
    }

    void CSequenceContentScene::Render(CRenderOutput* pOutput, SSequenceTrackState& /*trackState*/)
    {
        const CCameraComponent* pCamera = m_pActiveCamera != nullptr ? m_pActiveCamera->GetCameraComponent() : nullptr;
        if (pOutput == nullptr || pCamera == nullptr || m_pObjects == nullptr)
            return;
        // Camera and lights come first: the objects take their constants from the per-scene block
        // and are drawn with it, so in the other order they would use the values of the previous
        // frame.
        m_pPerScene->UpdateCamera(*m_pActiveCamera->GetLocalTransform(), *pCamera);
        // The lights need no null checks because AddActiveLight accepts only objects whose first
        // light component has an asset. A filed object must keep that component as long as the
        // content draws.
        for (uint32_t i = 0; i < m_uiDirectionalLightCount; ++i)
            m_pPerScene->UpdateDirectionalLight(*m_apDirectionalLights[i]->GetLocalTransform(), *m_apDirectionalLights[i]->GetLightComponent(0), i);
        for (uint32_t i = 0; i < m_uiPointLightCount; ++i)
            m_pPerScene->UpdatePointLight(*m_apPointLights[i]->GetLocalTransform(), *m_apPointLights[i]->GetLightComponent(0), i);
        for (CObject3D* pObject : *m_pObjects)
        {
            if (pObject == nullptr)
                continue;
            pObject->UpdatePerObjectConstants(*m_pPerScene);
            pObject->RenderHierarchy(pOutput, m_pPerScene);
        }
    }

    void ReadSceneContentKeys(CSequenceContentScene& content, const CEntity& entity, const CActorsManager& actors)
    {
        const std::string strOwner = entity.GetCategoryRef() + " " + entity.GetNameRef();
        if (entity.HasProperty("ACTIVE_CAMERA"))
        {
            const std::string strCamera = entity.GetPropertyValueAsString("ACTIVE_CAMERA");
            CObject3D* pCamera = actors.FindByName(strCamera);
            content.SetActiveCamera(pCamera);
            if (pCamera == nullptr)
                SetUnresolvedNameMessage(strOwner.c_str(), "ACTIVE_CAMERA", strCamera.c_str(), "the block has no camera and draws nothing");
        }
        // All properties are walked because ACTIVE_LIGHT may appear several times, while the
        // camera is a single key. AddActiveLight refuses a null light, so the lookup result goes
        // in unchecked. A light that is found but refused, for its type or for lack of room, sets
        // no message here.
        for (int i = 0; i < entity.GetPropertyCount(); ++i)
        {
            const CProperty* pProperty = entity.GetProperty(i);
            if (!EqualsNoCase(pProperty->GetName(), "ACTIVE_LIGHT"))
                continue;
            CObject3D* pLight = actors.FindByName(pProperty->GetValueRef());
            content.AddActiveLight(pLight);
            if (pLight == nullptr)
                SetUnresolvedNameMessage(strOwner.c_str(), "ACTIVE_LIGHT", pProperty->GetValueRef().c_str(), "the block draws without that light");
        }
    }

    std::string DescribeUndrawableScene(const CSequenceContentScene& content, const CEntity& contentEntity)
    {
        // The tests go from playback state to objects to camera, and the first failure is the one
        // reported: a block with neither a playback state nor a camera names just the playback
        // state. An object list that exists but is empty counts as drawable.
        const CAnimationPlaybackState* pState = content.GetPlaybackState();
        if (pState == nullptr)
            return DescribeMissingPlayback(contentEntity);
        if (content.GetObjects() == nullptr)
            return "the playback state \"" + pState->GetName() + "\" has no animation";
        const CEntity& keys = SceneKeysEntity(contentEntity);
        if (!keys.HasProperty("ACTIVE_CAMERA"))
            return "no ACTIVE_CAMERA";
        const std::string strCamera = keys.GetPropertyValueAsString("ACTIVE_CAMERA");
        if (content.GetActiveCamera() == nullptr)
            return "ACTIVE_CAMERA \"" + strCamera + "\" names no actor";
        if (content.GetActiveCamera()->GetCameraComponent() == nullptr)
            return "ACTIVE_CAMERA \"" + strCamera + "\" has no camera component";
        return std::string();
    }

    void RegisterSceneContent()
    {
        // Both types stand in the content-type table with a null factory until this runs; blocks
        // of these types made earlier become null contents.
        SetSequenceContentFactory("SCENE", &MakeScene);
        SetSequenceContentFactory("ANIMATION", &MakeScene);
    }
}
