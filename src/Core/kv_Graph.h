#pragma once

#include "Core/kv_Array.h"
#include "Core/kv_ArrayPtr.h"
#include "Core/kv_Tree.h"

#include <string>

namespace Korvane
{
    // The node part of a graph member: names of its inputs and the nodes they
    // resolve to (not owned). The member's name comes from its other base
    // (CAsset or CNamed), so this part carries none.
    class CGraphNode
    {
    public:
        CGraphNode() = default;
        virtual ~CGraphNode() = default;

        CArray<std::string>& GetInputNames() { return m_InputNames; }
        const CArray<std::string>& GetInputNames() const { return m_InputNames; }
        void AddInputName(const std::string& name) { m_InputNames.Add(name); }
        CArrayPtr<CGraphNode>& GetInputNodes() { return m_InputNodes; }
        const CArrayPtr<CGraphNode>& GetInputNodes() const { return m_InputNodes; }

    protected:
        CArray<std::string> m_InputNames;
        CArrayPtr<CGraphNode> m_InputNodes;
    };

    // A list of graph nodes; the owning subclass deletes the nodes.
    class CGraph : public CGraphBase
    {
    public:
        CGraph() = default;
        ~CGraph() override = default;

        void AddNode(CGraphNode* pNode) { m_Nodes.Add(pNode); }
        CGraphNode* GetNode(uint32_t i) const { return m_Nodes.Get(i); }
        uint32_t GetNodeCount() const { return m_Nodes.GetCount(); }
        CArrayPtr<CGraphNode>& GetNodes() { return m_Nodes; }
        const CArrayPtr<CGraphNode>& GetNodes() const { return m_Nodes; }

    protected:
        CArrayPtr<CGraphNode> m_Nodes;
    };
}
