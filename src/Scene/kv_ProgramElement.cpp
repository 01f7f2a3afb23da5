/*
 * Copies program elements by texts, input names and links; the links are plain pointers, so both
 * elements then refer to the same nodes.
 */
#include "Scene/kv_ProgramElement.h"

namespace Korvane
{
    CProgramElement::CProgramElement(int iKind)
        : CAsset(iKind)
    {
    }

    CProgramElement::CProgramElement(const CProgramElement& other)
        : CAsset(other)
        , CGraphNode()
    {
        m_InputNames = other.m_InputNames;
        for (CGraphNode* pLink : other.m_InputNodes)
            m_InputNodes.Add(pLink);
    }

    CProgramElement::~CProgramElement() = default;

    void CProgramElement::CopyProgramElement(const CProgramElement& other)
    {
        // A self-copy must stop here: clearing the links below would empty the very list being
        // read.
        if (this == &other)
            return;
        CAsset::SetName(other.CAsset::GetName());
        SetFileName(other.GetFileName());
        SetFilePath(other.GetFilePath());
        m_InputNames = other.m_InputNames;
        m_InputNodes.Clear();
        for (CGraphNode* pLink : other.m_InputNodes)
            m_InputNodes.Add(pLink);
    }
}
