/*
 * Files components into lists by two separate routes. AddComponent fills the untyped lists, which
 * own nothing, while the typed adds all go through AddTo, which fills one owning renderer list and
 * then calls the OnComponentAdded hook.
 */
#include "Scene/kv_Componental.h"

#include "Scene/kv_Component.h"
#include "Scene/kv_Renderers.h"
#include "Scene/kv_SkinnedMeshRenderer.h"

namespace Korvane
{
    void CComponental::AddComponent(CComponent* pComponent)
    {
        if (pComponent == nullptr)
            return;
        m_Components.Add(pComponent);
        if (pComponent->IsListed())
            m_ListedComponents.Add(pComponent);
    }

    CKvComponental::~CKvComponental()
    {
        // The renderers die with their container, so a renderer may sit in just one of these
        // lists, and once.
        m_RigidMeshRenderers.DeleteAll();
        m_SpriteRenderers.DeleteAll();
        m_InstancedMeshRenderers.DeleteAll();
        m_InstancedBillboardRenderers.DeleteAll();
        m_MetaballsRenderers.DeleteAll();
        m_SkinnedMeshRenderers.DeleteAll();
    }

    // Defined here because the six adds below are its users. It does not touch the list of all
    // components itself.
    template <class TRenderer>
    void CKvComponental::AddTo(CArrayPtr<TRenderer>& list, TRenderer* pRenderer)
    {
        if (pRenderer == nullptr)
            return;
        list.Add(pRenderer);
        // Called after the append, so the index is the renderer's place in its own typed list: 0
        // for the first sprite renderer, even if meshes were added before.
        OnComponentAdded(pRenderer, list.GetCount() - 1);
    }

    void CKvComponental::AddRigidMeshRenderer(CRigidMeshRenderer* pRenderer) { AddTo(m_RigidMeshRenderers, pRenderer); }
    void CKvComponental::AddInstancedMeshRenderer(CInstancedMeshRenderer* pRenderer) { AddTo(m_InstancedMeshRenderers, pRenderer); }
    void CKvComponental::AddInstancedBillboardRenderer(CInstancedBillboardRenderer* pRenderer) { AddTo(m_InstancedBillboardRenderers, pRenderer); }
    void CKvComponental::AddMetaballsRenderer(CMetaballsRenderer* pRenderer) { AddTo(m_MetaballsRenderers, pRenderer); }
    void CKvComponental::AddSpriteRenderer(CSpriteRenderer* pRenderer) { AddTo(m_SpriteRenderers, pRenderer); }
    void CKvComponental::AddSkinnedMeshRenderer(CSkinnedMeshRenderer* pRenderer) { AddTo(m_SkinnedMeshRenderers, pRenderer); }
}
