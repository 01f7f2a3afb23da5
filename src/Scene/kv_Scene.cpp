/*
 * Collects a scene's assets while scripts are read, then turns the references between them,
 * recorded as list indices, into pointers. AddAsset files one asset at a time, and the order in
 * which methods arrive fixes the index a trigger finds them by. LinkEvents runs once those lists
 * are filled: it links the waiting methods first, then resolves the triggers and spans of the
 * animations. The destructor frees what the scene owns, whereas the pending method list only
 * borrows from the method list.
 */
#include "Scene/kv_Scene.h"

#include "Assets/kv_Asset.h"
#include "Assets/kv_ContentDesc.h"
#include "Content/kv_Content.h"
#include "Graphics/kv_AssetsFactoryGraphics.h"
#include "Graphics/kv_TransformStack.h"
#include "Scene/kv_Object3D.h"
#include "Scene/kv_EventLinkable.h"
#include "Scene/kv_EventsGraph.h"
#include "Scene/kv_Span.h"
#include "Scene/kv_Spannable.h"
#include "Scene/kv_Trigger.h"
#include "Scene/kv_Triggerable.h"

namespace Korvane
{
    namespace
    {
        void AddOnce(CArrayPtr<CAsset>& list, CAsset* pAsset)
        {
            if (!list.Contains(pAsset))
                list.Add(pAsset);
        }

        // With three elements, indices 0 to 2 pass while 3 and -1 fail; an empty list rejects
        // every index. The sign is tested before the cast, since a negative value would turn into
        // a large unsigned one.
        bool IsIndexIn(int32_t iIndex, uint32_t uiCount)
        {
            return iIndex >= 0 && static_cast<uint32_t>(iIndex) < uiCount;
        }
    }

    CScene::CScene() : CEngineNode(NODE_KIND_SCENE)
    {
        m_pTransformStack = GetGraphicsFactory(FACTORY_MODE_DEFAULT)->CreateTransformStack(this);
        m_pEventsGraph = new CSceneEventsGraph();
    }

    CScene::~CScene()
    {
        // Both pointers are nulled as their objects go, so the getters return null, not a freed
        // address, while the asset lists are being deleted.
        delete m_pEventsGraph;
        m_pEventsGraph = nullptr;
        delete m_pTransformStack;
        m_pTransformStack = nullptr;
        m_AnimSets.DeleteAll();
        m_Skeletons.DeleteAll();
        m_Palettes.DeleteAll();
        ReleaseProgramElements();
    }

    bool CScene::LoadStartupScene(const std::string& strSceneName, SContentDesc& desc)
    {
        CreateDefaultActors();
        CContent* pContent = GetContent();
        // Stopping here leaves the default actors created, but takes neither name nor start-up
        // sequence from the description.
        if (pContent == nullptr)
            return false;
        pContent->LoadScene(strSceneName, &desc);
        SetName(desc.m_strName);
        SetStartupSequence(desc.m_strStartupSequence);
        return LoadAssets(&desc);
    }

    void CScene::RegisterActor(CActor* pActor)
    {
        // The kind test is what makes the unchecked static_cast below valid.
        if (pActor == nullptr || pActor->GetActorKind() != CActor::ACTOR_KIND_OBJECT3D)
            return;
        AddActor(static_cast<CObject3D*>(pActor));
    }

    CAsset* CScene::AddAsset(CAsset* pAsset)
    {
        if (pAsset == nullptr)
            return nullptr;
        CEngineNode::AddAsset(pAsset);
        switch (pAsset->GetKind())
        {
        case ASSET_KIND_TEXTURE_TREE: AddTextureTree(pAsset); break;
        case ASSET_KIND_CAMERA: AddCameraAsset(pAsset); break;
        case ASSET_KIND_MESH: AddMesh(pAsset); break;
        case ASSET_KIND_METHOD:
            // The first list owns the method and keeps its index; the second queues it for the
            // next LinkEvents. A method added again after linking keeps its index but is queued
            // once more.
            AddOnce(m_Methods, pAsset);
            AddOnce(m_PendingMethods, pAsset);
            break;
        case ASSET_KIND_ANIMATION: AddAnimation(pAsset); break;
        case ASSET_KIND_ANIM_SET: AddOnce(m_AnimSets, pAsset); break;
        case ASSET_KIND_SEQUENCE: AddSequence(pAsset); break;
        case ASSET_KIND_SOUND: AddSound(pAsset); break;
        case ASSET_KIND_LIGHT: AddLightAsset(pAsset); break;
        case ASSET_KIND_SKELETON: AddOnce(m_Skeletons, pAsset); break;
        case ASSET_KIND_PALETTE: AddOnce(m_Palettes, pAsset); break;
        default: break; // effects, sprites and the rest: the node's add has filed them
        }
        return pAsset;
    }

    void CScene::LinkEvents()
    {
        for (CAsset* pMethod : m_PendingMethods)
        {
            if (IEventLinkable* pLinkable = dynamic_cast<IEventLinkable*>(pMethod))
                pLinkable->Link();
        }
        // Emptied so that the next call links only methods added since. The triggers and spans
        // below have no such queue and are walked again in full on every call.
        m_PendingMethods.Clear();

        const uint32_t uiAnimationCount = GetAnimationCount();
        for (uint32_t uiAnimation = 0; uiAnimation < uiAnimationCount; ++uiAnimation)
        {
            CSpannable* pSpannable = dynamic_cast<CSpannable*>(GetAnimation(uiAnimation));
            if (pSpannable == nullptr)
                continue;

            for (CTrigger* pTrigger : pSpannable->GetTriggers())
            {
                if (pTrigger == nullptr)
                    continue;
                for (uint32_t i = 0; i < pTrigger->GetPendingTargetCount(); ++i)
                {
                    const int32_t iIndex = pTrigger->GetPendingTargetIndex(i);
                    if (pTrigger->GetPendingTargetKind(i) != CTrigger::TARGET_EVENT_METHOD ||
                        !IsIndexIn(iIndex, m_Methods.GetCount()))
                        continue;
                    CAsset* pMethod = m_Methods.Get(static_cast<uint32_t>(iIndex));
                    CTriggerable* pTarget = pMethod != nullptr ? dynamic_cast<CTriggerable*>(pMethod) : nullptr;
                    // Linking runs after every events section; a target already
                    // linked would otherwise be called twice per firing.
                    if (pTarget == nullptr || !pTrigger->GetTargets().Contains(pTarget))
                        pTrigger->AddTarget(pTarget);
                }
            }

            for (CSpan* pSpan : pSpannable->GetSpans())
            {
                if (pSpan == nullptr)
                    continue;
                for (uint32_t i = 0; i < pSpan->GetPendingSpannableCount(); ++i)
                {
                    const int32_t iIndex = pSpan->GetPendingSpannableIndex(i);
                    if (pSpan->GetPendingSpannableKind(i) != CSpan::SPANNABLE_ANIMATION ||
                        !IsIndexIn(iIndex, uiAnimationCount))
                        continue;
                    // AddSpannable leaves the pending references in place, so an index still too
                    // high now, such as 5 with four animations, is tried again on the next call.
                    // The Contains test keeps those repeated passes from listing an animation
                    // twice. An animation named by several spans gets the last one added as its
                    // owner span.
                    CSpannable* pAnimation = dynamic_cast<CSpannable*>(GetAnimation(static_cast<uint32_t>(iIndex)));
                    if (pAnimation != nullptr && !pSpan->GetSpannables().Contains(pAnimation))
                        pSpan->AddSpannable(pAnimation);
                }
            }
        }
    }

    void CScene::ReleaseProgramElements()
    {
        m_Variables.DeleteAll();
        // A method being linked may be pending still; it goes with the others.
        m_PendingMethods.Clear();
        // Deleted only after the pending list is emptied: it points at the same objects, and a
        // later LinkEvents would cast freed methods.
        m_Methods.DeleteAll();
    }

    void CScene::BeginSequence(CSequenceState* pState)
    {
        // Pair each call with EndSequence: IsSequencePlaying is true only at a count of exactly 1.
        ++m_iSequenceCounter;
        m_pSequenceState = pState;
    }

    void CScene::EndSequence()
    {
        --m_iSequenceCounter;
        m_pSequenceState = nullptr;
    }
}
