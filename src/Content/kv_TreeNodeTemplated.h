#pragma once

#include "Core/kv_ArrayPtr.h"

namespace Korvane
{
    // A tree node that carries a payload of type T and keeps its children as
    // nodes of the same kind. Script entities are such nodes with themselves
    // as payload. The companion node is a separate owning node made on first
    // request.
    template <class T>
    class CTreeNodeTemplated
    {
    public:
        explicit CTreeNodeTemplated(bool bOwnsChildren = true) : m_bOwnsChildren(bOwnsChildren) {}

        virtual ~CTreeNodeTemplated()
        {
            delete m_pTreeNode;
            if (m_bOwnsChildren)
                m_Children.DeleteAll();
        }

        CTreeNodeTemplated(const CTreeNodeTemplated&) = delete;
        CTreeNodeTemplated& operator=(const CTreeNodeTemplated&) = delete;

        virtual CTreeNodeTemplated* GetTreeNode(T* pPayload)
        {
            if (m_pTreeNode == nullptr)
                m_pTreeNode = new CTreeNodeTemplated(true);
            m_pTreeNode->m_pPayload = pPayload;
            return m_pTreeNode;
        }

        T* GetPayload() const { return m_pPayload; }
        void SetPayload(T* pPayload) { m_pPayload = pPayload; }

        CArrayPtr<CTreeNodeTemplated>& GetChildNodes() { return m_Children; }
        const CArrayPtr<CTreeNodeTemplated>& GetChildNodes() const { return m_Children; }
        bool OwnsChildren() const { return m_bOwnsChildren; }

    protected:
        CTreeNodeTemplated* m_pTreeNode = nullptr;
        bool m_bOwnsChildren;
        CArrayPtr<CTreeNodeTemplated> m_Children;
        T* m_pPayload = nullptr;
    };
}
