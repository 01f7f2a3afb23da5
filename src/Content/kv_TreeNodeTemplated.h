#pragma once

#include "Core/kv_ArrayPtr.h"

#include <vector>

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

        // Owned descendants are deleted from a work list, not by recursion, so
        // a deep tree read from bad input cannot exhaust the stack.
        virtual ~CTreeNodeTemplated()
        {
            delete m_pTreeNode;
            if (!m_bOwnsChildren)
                return;
            std::vector<CTreeNodeTemplated*> pending(m_Children.begin(), m_Children.end());
            m_Children.Clear();
            while (!pending.empty())
            {
                CTreeNodeTemplated* pNode = pending.back();
                pending.pop_back();
                if (pNode == nullptr)
                    continue;
                if (pNode->m_bOwnsChildren)
                {
                    pending.insert(pending.end(), pNode->m_Children.begin(), pNode->m_Children.end());
                    pNode->m_Children.Clear();
                }
                delete pNode;
            }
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
