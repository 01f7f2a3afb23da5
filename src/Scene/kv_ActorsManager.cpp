/*
 * Keeps the objects of a node in one owning list and mirrors them into non-owning lists for
 * traversal. Whether an object counts as a root is decided once, from the parent it has when
 * AddActor runs.
 */
#include "Scene/kv_ActorsManager.h"

#include "Core/kv_String.h"
#include "Scene/kv_Object3D.h"

namespace Korvane
{
    CActorsManager::~CActorsManager()
    {
        m_Objects.DeleteAll();
    }

    void CActorsManager::AddActor(CObject3D* pObject)
    {
        if (pObject == nullptr)
            return;
        m_Objects.Add(pObject);
        m_Componentals.Add(pObject);
        const bool bRoot = pObject->GetParent() == nullptr;
        if (bRoot)
            m_RootHierarchies.Add(pObject);
        // Taken after the append, so the first object gets index 0 and GetActor(0) returns it.
        pObject->SetIndex(static_cast<int>(m_Objects.GetCount()) - 1);
        if (bRoot)
            m_Roots.Add(pObject);
    }

    CObject3D* CActorsManager::FindByName(const std::string& strName) const
    {
        for (CObject3D* pObject : m_Objects)
            if (EqualsNoCase(pObject->GetName(), strName))
                return pObject;
        return nullptr;
    }

    CObject3D* CActorsManager::GetActor(uint32_t uiIndex) const
    {
        return uiIndex < m_Objects.GetCount() ? m_Objects.Get(uiIndex) : nullptr;
    }

    CObject3D* CActorsFactory::CreateObject3D(const SObject3DData* pDescription, CActorsManager& manager)
    {
        CObject3D* pObject = new CObject3D(pDescription, &manager, false);
        manager.AddActor(pObject);
        return pObject;
    }
}
