/*
 * Answers colour queries and settles dirty flags for the nodes of a procedural texture graph.
 * Input slots form a graph beside the tree's child links, and the recursive walks over them keep
 * no record of visited nodes, so SetInput rejects a link that would close a loop. Mask links are
 * not checked that way; there the mixer's dirty flag ends the recursion. A blend runs the mixer's
 * update first, then compares its alpha with the last one and looks at its inputs' flags.
 */
#include "Assets/kv_TextureNode.h"

#include "Scene/kv_PlasmaVariableDriver.h"
#include "Scene/kv_Variable.h"
#include "Scene/kv_VariableType.h"

#include <cstring>
#include <unordered_set>
#include <vector>

namespace Korvane
{
    namespace
    {
        // The plasma patterns are taken over a grid of this size.
        constexpr uint32_t PLASMA_GRID_SIZE = 1024;
    }

    CTextureNode::CTextureNode(int iNodeClass, uint32_t uiInputCount) : CTreeNode(false), m_iNodeClass(iNodeClass)
    {
        for (uint32_t i = 0; i < uiInputCount; ++i)
            m_Inputs.Add(nullptr);
    }

    // In this base version the answer flips from level to level: a node without set inputs gives
    // true, a node reading it gives false, and a node reading that one gives true again. The walk
    // ends at the first input that answers true, so later slots are then not asked.
    bool CTextureNode::QueryInputs()
    {
        for (uint32_t i = 0; i < m_Inputs.GetCount(); ++i)
            if (m_Inputs[i] != nullptr && m_Inputs[i]->QueryInputs())
                return false;
        return true;
    }

    CColor CTextureNode::GetColor(uint32_t, uint32_t)
    {
        return m_Color;
    }

    void CTextureNode::PropagateToInputs()
    {
        for (uint32_t i = 0; i < m_Inputs.GetCount(); ++i)
            if (m_Inputs[i] != nullptr)
                m_Inputs[i]->PropagateToInputs();
    }

    CTextureNode* CTextureNode::GetInput(uint32_t uiSlot) const
    {
        return uiSlot < m_Inputs.GetCount() ? m_Inputs[uiSlot] : nullptr;
    }

    // Null is accepted and clears the slot. If A already reads B, giving A to B is refused,
    // because the walk from A arrives at B; a refused call leaves the slot as it was.
    bool CTextureNode::SetInput(uint32_t uiSlot, CTextureNode* pNode)
    {
        if (uiSlot >= m_Inputs.GetCount() || IsReachableThroughInputs(pNode))
            return false;
        m_Inputs[uiSlot] = pNode;
        return true;
    }

    bool CTextureNode::IsReachableThroughInputs(const CTextureNode* pStart) const
    {
        if (pStart == nullptr)
            return false;
        std::unordered_set<const CTextureNode*> visited;
        std::vector<const CTextureNode*> pending{pStart};
        while (!pending.empty())
        {
            const CTextureNode* pNode = pending.back();
            pending.pop_back();
            if (pNode == this)
                return true;
            // Inputs may be shared, so a node can be pending more than once; it is expanded only
            // the first time.
            if (!visited.insert(pNode).second)
                continue;
            for (uint32_t i = 0; i < pNode->m_Inputs.GetCount(); ++i)
                if (pNode->m_Inputs[i] != nullptr)
                    pending.push_back(pNode->m_Inputs[i]);
        }
        return false;
    }

    CColor CTextureNodeGeneratorBoogieCircles2::GetColor(uint32_t, uint32_t)
    {
        return CColor();
    }

    CColor CTextureNodeGeneratorPlasma::GetColor(uint32_t x, uint32_t y)
    {
        float fValue = 0.0f;
        if (m_iStyle == PLASMA_STYLE_STRUCTURAL)
            fValue = CPlasmaStructuralVariableDriver(PLASMA_GRID_SIZE, PLASMA_GRID_SIZE).Evaluate(x, y);
        else if (m_iStyle == PLASMA_STYLE_CIRCULAR)
            fValue = CPlasmaCircularVariableDriver(PLASMA_GRID_SIZE, PLASMA_GRID_SIZE).Evaluate(x, y);
        else
            return m_PlasmaColor;
        // The sample is stored in the node, so a query overwrites the plasma colour that was there
        // before.
        m_PlasmaColor.Set(fValue, fValue, fValue, 1.0f);
        return m_PlasmaColor;
    }

    // Tree children are counted here, not input slots: a filled slot without a child does not
    // clear the flag.
    CTexture2D* CTextureDeformerSineDistort::Update()
    {
        if (m_Children.GetCount() > 0)
            m_bDirty = false;
        return m_pOutput;
    }

    CColor CTextureDeformerSineDistort::GetColor(uint32_t, uint32_t)
    {
        return m_DistortColor;
    }

    CColor CTextureNodeFilter::GetColor(uint32_t, uint32_t)
    {
        return CColor();
    }

    bool CTextureNodeMixer::SetMaskNode(CTextureNode* pNode)
    {
        if (pNode == this)
            return false;
        m_pMaskNode = pNode;
        return true;
    }

    CTexture2D* CTextureNodeMixer::Update()
    {
        // Clean before the mask is asked, so that masks naming each other settle instead of recursing.
        m_bDirty = false;
        // With dirty mixers A and B masking each other, A clears its flag and updates B, B clears
        // its own and finds A clean, and the chain ends.
        if (m_pMaskNode != nullptr && m_pMaskNode->IsDirty())
            m_pMaskNode->Update();
        return m_pOutput;
    }

    float CTextureNodeBlend::ReadAlpha() const
    {
        if (m_pAlphaVariable == nullptr)
            return 0.0f;
        const int iType = m_pAlphaVariable->GetType();
        const void* pValue = m_pAlphaVariable->GetValuePtr();
        // Every type numbered in this range is read as beginning with a float, so (0.25, 1, 1, 1)
        // gives 0.25; the size test keeps the copy inside the value.
        if (pValue == nullptr || iType < VARIABLE_TYPE_FLOAT || iType > VARIABLE_TYPE_FLOAT4X4 ||
            m_pAlphaVariable->GetByteSize() < sizeof(float))
            return 0.0f;
        float fAlpha = 0.0f;
        std::memcpy(&fAlpha, pValue, sizeof(float));
        return fAlpha;
    }

    CTexture2D* CTextureNodeBlend::Update()
    {
        CTextureNodeMixer::Update();
        const float fAlpha = ReadAlpha();
        bool bInputDirty = false;
        for (uint32_t i = 0; i < INPUT_COUNT; ++i)
        {
            const CTextureNode* pInput = GetInput(i);
            bInputDirty = bInputDirty || (pInput != nullptr && pInput->IsDirty());
        }
        // The comparison has to come before the store. The last alpha starts at 0, so a first
        // update with alpha 0 and clean inputs asks for no render; going to 0.5 asks for one, and
        // staying there does not.
        m_bNeedsRender = bInputDirty || fAlpha != m_fLastAlpha;
        m_fLastAlpha = fAlpha;
        m_bDirty = false;
        return m_pOutput;
    }

    CColor CTextureNodeBlend::GetColor(uint32_t, uint32_t)
    {
        static const CColor s_DefaultColor;
        return s_DefaultColor;
    }

    // The query's answer is dropped and the dirty flag is left alone, so a blend reading this node
    // keeps finding a dirty input until SetDirty clears it.
    CTexture2D* CTextureNodeTexture2::Update()
    {
        QueryInputs();
        PropagateToInputs();
        return m_pOutput;
    }

    bool CTextureNodeTexture2::QueryInputs()
    {
        CTextureNode::QueryInputs();
        return false;
    }

    CColor CTextureNodeTexture2::GetColor(uint32_t, uint32_t)
    {
        return m_TextureColor;
    }
}
