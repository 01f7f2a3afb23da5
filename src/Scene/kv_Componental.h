#pragma once

#include "Core/kv_ArrayPtr.h"

namespace Korvane
{
    class CComponent;
    class CInstancedBillboardRenderer;
    class CInstancedMeshRenderer;
    class CMetaballsRenderer;
    class CRigidMeshRenderer;
    class CSkinnedMeshRenderer;
    class CSpriteRenderer;

    // A container of components. Its lists do not own what they hold: the
    // object that derives from it does.
    class CComponental
    {
    public:
        CComponental(int iFirst, int iSecond) : m_iFirst(iFirst), m_iSecond(iSecond) {}
        virtual ~CComponental() = default;

        CComponental(const CComponental&) = delete;
        CComponental& operator=(const CComponental&) = delete;

        // Appends to the list of all components, and to the listed ones when
        // the component asks for it.
        virtual void AddComponent(CComponent* pComponent);
        virtual void OnComponentAdded(CComponent* /*pComponent*/, uint32_t /*uiIndex*/) {}

        const CArrayPtr<CComponent>& GetComponents() const { return m_Components; }
        const CArrayPtr<CComponent>& GetListedComponents() const { return m_ListedComponents; }

    protected:
        int m_iFirst;
        CArrayPtr<CComponent> m_Components;
        CArrayPtr<CComponent> m_ListedComponents;
        int m_iSecond;
    };

    // The container of a 3D object: typed renderer lists that own their
    // renderers. The renderer classes file themselves here by their type code.
    class CKvComponental : public CComponental
    {
    public:
        CKvComponental() : CComponental(0, 0) {}
        // Deletes the renderers of every list.
        ~CKvComponental() override;

        void AddRigidMeshRenderer(CRigidMeshRenderer* pRenderer);
        void AddInstancedMeshRenderer(CInstancedMeshRenderer* pRenderer);
        void AddInstancedBillboardRenderer(CInstancedBillboardRenderer* pRenderer);
        void AddMetaballsRenderer(CMetaballsRenderer* pRenderer);
        void AddSpriteRenderer(CSpriteRenderer* pRenderer);
        void AddSkinnedMeshRenderer(CSkinnedMeshRenderer* pRenderer);

        const CArrayPtr<CRigidMeshRenderer>& GetRigidMeshRenderers() const { return m_RigidMeshRenderers; }
        const CArrayPtr<CInstancedMeshRenderer>& GetInstancedMeshRenderers() const { return m_InstancedMeshRenderers; }
        const CArrayPtr<CInstancedBillboardRenderer>& GetInstancedBillboardRenderers() const { return m_InstancedBillboardRenderers; }
        const CArrayPtr<CMetaballsRenderer>& GetMetaballsRenderers() const { return m_MetaballsRenderers; }
        const CArrayPtr<CSpriteRenderer>& GetSpriteRenderers() const { return m_SpriteRenderers; }
        const CArrayPtr<CSkinnedMeshRenderer>& GetSkinnedMeshRenderers() const { return m_SkinnedMeshRenderers; }

    protected:
        bool m_bContainerFlag = false;
        CArrayPtr<CRigidMeshRenderer> m_RigidMeshRenderers;
        CArrayPtr<CInstancedMeshRenderer> m_InstancedMeshRenderers;
        CArrayPtr<CInstancedBillboardRenderer> m_InstancedBillboardRenderers;
        CArrayPtr<CMetaballsRenderer> m_MetaballsRenderers;
        CArrayPtr<CSpriteRenderer> m_SpriteRenderers;
        CArrayPtr<CSkinnedMeshRenderer> m_SkinnedMeshRenderers;

    private:
        template <class TRenderer>
        void AddTo(CArrayPtr<TRenderer>& list, TRenderer* pRenderer);
    };
}
