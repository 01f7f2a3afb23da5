#pragma once

#include "Core/kv_ArrayPtr.h"

#include <cstdint>
#include <string>

namespace Korvane
{
    class CActor;
    class CComponental;
    class CHierarchical3D;
    class CObject3D;
    struct SObject3DData;

    // The 3D objects of one node, owned, with the lists the traversals walk:
    // every object, their component containers, the roots and their tree parts.
    class CActorsManager
    {
    public:
        enum EKind : int
        {
            KIND_SCENE = 0,
            KIND_OPUS = 1,
        };

        explicit CActorsManager(int iKind) : m_iActorsKind(iKind) {}
        // Deletes every object.
        virtual ~CActorsManager();

        CActorsManager(const CActorsManager&) = delete;
        CActorsManager& operator=(const CActorsManager&) = delete;

        // A hook for actors that come from outside the factory; a scene adds
        // the 3D objects among them.
        virtual void RegisterActor(CActor* /*pActor*/) {}

        // Takes ownership; the object's index becomes its place in the list.
        void AddActor(CObject3D* pObject);
        // First object whose name equals the given one ignoring case, or null.
        CObject3D* FindByName(const std::string& strName) const;
        // Null past the end.
        CObject3D* GetActor(uint32_t uiIndex) const;
        uint32_t GetActorCount() const { return m_Objects.GetCount(); }

        int GetActorsManagerKind() const { return m_iActorsKind; }
        const CArrayPtr<CObject3D>& GetActors() const { return m_Objects; }
        const CArrayPtr<CObject3D>& GetRoots() const { return m_Roots; }
        const CArrayPtr<CHierarchical3D>& GetRootHierarchies() const { return m_RootHierarchies; }
        const CArrayPtr<CComponental>& GetComponentals() const { return m_Componentals; }

    protected:
        int m_iActorsKind;
        CArrayPtr<CObject3D> m_Objects; // owned
        CArrayPtr<CComponental> m_Componentals;
        CArrayPtr<CObject3D> m_Roots;
        CArrayPtr<CHierarchical3D> m_RootHierarchies;
    };

    // Creates 3D objects into an actors manager; one per engine.
    class CActorsFactory
    {
    public:
        // A new object (container flag 0) made from the description, added to
        // the manager, which owns it.
        CObject3D* CreateObject3D(const SObject3DData* pDescription, CActorsManager& manager);

    private:
        int m_iReserved = 0;
    };
}
