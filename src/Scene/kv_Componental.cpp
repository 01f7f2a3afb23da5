#include "Scene/kv_Componental.h"

#include "Scene/kv_Component.h"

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
        m_RigidMeshRenderers.DeleteAll();
        m_SpriteRenderers.DeleteAll();
        m_InstancedMeshRenderers.DeleteAll();
        m_InstancedBillboardRenderers.DeleteAll();
        m_MetaballsRenderers.DeleteAll();
    }

    void CKvComponental::AddTo(CArrayPtr<CComponent>& list, CComponent* pRenderer)
    {
        if (pRenderer == nullptr)
            return;
        list.Add(pRenderer);
        OnComponentAdded(pRenderer, list.GetCount() - 1);
    }

    void CKvComponental::AddRigidMeshRenderer(CComponent* pRenderer) { AddTo(m_RigidMeshRenderers, pRenderer); }
    void CKvComponental::AddInstancedMeshRenderer(CComponent* pRenderer) { AddTo(m_InstancedMeshRenderers, pRenderer); }
    void CKvComponental::AddInstancedBillboardRenderer(CComponent* pRenderer) { AddTo(m_InstancedBillboardRenderers, pRenderer); }
    void CKvComponental::AddMetaballsRenderer(CComponent* pRenderer) { AddTo(m_MetaballsRenderers, pRenderer); }
    void CKvComponental::AddSpriteRenderer(CComponent* pRenderer) { AddTo(m_SpriteRenderers, pRenderer); }
}
