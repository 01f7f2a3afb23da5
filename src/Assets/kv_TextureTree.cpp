/*
 * Turns a script's TEXTURE_TREE entity into a linked tree of texture nodes and runs each reachable
 * node's Update once. ReadTextureTree is the centre: LoadTextureTree and the asset reader callback
 * both end there. For each NODE child it looks up TYPE and KIND in a table of maker functions,
 * which copy the entity's properties into a new node. Nodes refer to each other by name, so
 * linking waits until all of them have been added, and evaluation waits for the links. The walk
 * then starts at the root and finishes children before parents.
 */
#include "Assets/kv_TextureTree.h"

#include "Assets/kv_AssetReaders.h"
#include "Assets/kv_ScriptDocument.h"
#include "Assets/kv_TextureNode.h"
#include "Assets/kv_TreeNodeInputs.h"
#include "Content/kv_Entity.h"
#include "Content/kv_Script.h"
#include "Core/kv_Message.h"
#include "Core/kv_String.h"

#include <unordered_set>
#include <utility>
#include <vector>

namespace Korvane
{
    namespace
    {
        // Used both to find the entity in a loose script and to register the asset reader, so the
        // two routes accept the same category.
        constexpr const char* TEXTURE_TREE_CATEGORY = "TEXTURE_TREE";
        constexpr const char* NODE_CATEGORY = "NODE";

        struct SNamedCode
        {
            const char* m_szName;
            int m_iCode;
        };

        // clang-format off
        constexpr SNamedCode PLASMA_STYLES[] = {
            {"VERTICAL",   PLASMA_STYLE_VERTICAL},
            {"HORIZONTAL", PLASMA_STYLE_HORIZONTAL},
            {"SLOPED",     PLASMA_STYLE_SLOPED},
            {"STRUCTURAL", PLASMA_STYLE_STRUCTURAL},
            {"CIRCULAR",   PLASMA_STYLE_CIRCULAR},
            {"RANDOM",     PLASMA_STYLE_RANDOM},
        };
        // Codes start at 1, which leaves 0 free for MakePlasma to store when PIXELSIZE is absent
        // or not listed.
        constexpr SNamedCode PIXEL_SIZES[] = {
            {"1x2", 1},
            {"2x1", 2},
            {"2x2", 3},
            {"4x4", 4},
            {"8x8", 5},
        };
        // clang-format on

        template <size_t N>
        int CodeOf(const SNamedCode (&table)[N], const std::string& strValue, int iOther)
        {
            // The first row that matches wins and case is ignored: "sloped" gives
            // PLASMA_STYLE_SLOPED, and "2X2" gives 3 from the pixel sizes.
            for (const SNamedCode& row : table)
                if (EqualsNoCase(strValue, row.m_szName))
                    return row.m_iCode;
            // The caller picks the fallback, so each table can have its own meaning for an
            // unlisted value.
            return iOther;
        }

        // Like the other makers, returns a new node that belongs to the caller until AddNode hands
        // it to the tree. The node's own name and its inputs are not set here; ReadTextureTree
        // does that for every kind.
        CTextureNode* MakeBoogieCircles(const CEntity& entity)
        {
            auto* pNode = new CTextureNodeGeneratorBoogieCircles2();
            pNode->m_uiElementCount = entity.GetPropertyValueAsUInt("ELEMENTSNO");
            pNode->m_uiColorsPerElement = entity.GetPropertyValueAsUInt("COLORSPERELEMENT");
            pNode->m_fStartAngle = entity.GetPropertyValueAsFloat("STARTANGLE");
            pNode->m_uiColor0 = entity.GetPropertyValueAsUInt("COLOR0");
            pNode->m_uiColor1 = entity.GetPropertyValueAsUInt("COLOR1");
            return pNode;
        }

        CTextureNode* MakePlasma(const CEntity& entity)
        {
            // An absent STYLE reads as the empty text, which is no style of the table: circular.
            auto* pNode = new CTextureNodeGeneratorPlasma(CodeOf(PLASMA_STYLES, entity.GetPropertyValueAsString("STYLE"), PLASMA_STYLE_CIRCULAR));
            // -1 marks an absent COLORS, which keeps it distinct from a written 0.
            pNode->m_iColorCount = entity.HasProperty("COLORS") ? entity.GetPropertyValueAsInt("COLORS") : -1;
            pNode->m_iPixelSizeCode = CodeOf(PIXEL_SIZES, entity.GetPropertyValueAsString("PIXELSIZE"), 0);
            return pNode;
        }

        CTextureNode* MakeSineDistort(const CEntity& entity)
        {
            auto* pNode = new CTextureDeformerSineDistort();
            pNode->m_fAmplitude = entity.GetPropertyValueAsFloat("AMPLITUDE");
            pNode->m_uiPixelsPerPeriod = entity.GetPropertyValueAsUInt("PIXELS_PER_PERIOD");
            return pNode;
        }

        // Shared last step of the makers whose node reads SOURCE. It returns the node it was
        // given, so a maker can end with this call.
        CTextureNode* WithSource(CTextureNode* pNode, const CEntity& entity)
        {
            pNode->SetSource(entity.GetPropertyValueAsString("SOURCE"));
            return pNode;
        }

        CTextureNode* MakeToMask(const CEntity& entity) { return WithSource(new CTextureNodeFilter(TEXTURE_FILTER_TO_MASK), entity); }

        CTextureNode* MakeInverse(const CEntity& entity) { return WithSource(new CTextureNodeFilter(TEXTURE_FILTER_INVERSE), entity); }

        CTextureNode* MakeTwirl(const CEntity& entity)
        {
            auto* pNode = new CTextureNodeFilterTwirl();
            pNode->m_fRadius = entity.GetPropertyValueAsFloat("RADIUS");
            // The script gives degrees and the node keeps radians: 90 becomes about 1.5708.
            pNode->m_fAngle = entity.GetPropertyValueAsFloat("ANGLE") * 3.1415927f / 180.0f;
            return WithSource(pNode, entity);
        }

        CTextureNode* MakeAnd(const CEntity& entity)
        {
            auto* pNode = new CTextureNodeMixer(TEXTURE_MIXER_AND, 2);
            pNode->SetMaskName(entity.GetPropertyValueAsString("MASK"));
            return WithSource(pNode, entity);
        }

        // Takes two textures, an alpha and a transition by name, and does not read SOURCE, so it
        // bypasses WithSource.
        CTextureNode* MakeBlend(const CEntity& entity)
        {
            auto* pNode = new CTextureNodeBlend();
            pNode->m_strBlendTexture0 = entity.GetPropertyValueAsString("BLENDTEXTURE0");
            pNode->m_strBlendTexture1 = entity.GetPropertyValueAsString("BLENDTEXTURE1");
            pNode->m_strAlphaName = entity.GetPropertyValueAsString("ALPHA");
            pNode->m_strTransition = entity.GetPropertyValueAsString("BLENDTRANSITION");
            return pNode;
        }

        CTextureNode* MakeTexture(const CEntity& entity) { return WithSource(new CTextureNodeTextureBitmap(), entity); }

        using FMakeNode = CTextureNode* (*)(const CEntity& entity);

        // One row of the dispatch table. A new node kind needs a maker and a row here; MakeNode
        // itself stays unchanged.
        struct SNodeType
        {
            const char* m_szType;
            const char* m_szKind; // null: KIND is not read
            FMakeNode m_pfnMake;
        };

        // clang-format off
        constexpr SNodeType NODE_TYPES[] = {
            {"GENERATOR", "BOOGIECIRCLES2", &MakeBoogieCircles},
            {"GENERATOR", "PLASMA",         &MakePlasma},
            {"DEFORMER",  "SINEDISTORT",    &MakeSineDistort},
            {"FILTER",    "TOMASK",         &MakeToMask},
            {"FILTER",    "INVERSE",        &MakeInverse},
            {"FILTER",    "TWIRL",          &MakeTwirl},
            {"MIXER",     "AND",            &MakeAnd},
            {"MIXER",     "BLEND",          &MakeBlend},
            {"TEXTURE",   nullptr,          &MakeTexture},
        };
        // clang-format on

        CTextureNode* MakeNode(const CEntity& entity)
        {
            const std::string strType = entity.GetPropertyValueAsString("TYPE");
            const std::string strKind = entity.GetPropertyValueAsString("KIND");
            // Rows are tried in order and both texts ignore case. "filter" with "Twirl" reaches
            // MakeTwirl, while "TEXTURE" matches whatever KIND says. A known TYPE with an unlisted
            // KIND falls through to null, which the caller reports and skips.
            for (const SNodeType& type : NODE_TYPES)
                if (EqualsNoCase(strType, type.m_szType) && (type.m_szKind == nullptr || EqualsNoCase(strKind, type.m_szKind)))
                    return type.m_pfnMake(entity);
            return nullptr;
        }
    }

    CTextureTree::CTextureTree() : CAsset(ASSET_KIND_TEXTURE_TREE) {}

    CTextureTree::~CTextureTree()
    {
        // Nodes die with the tree, so pointers obtained from GetRootNode or FindTextureNode must
        // not outlive it.
        DeleteAllNodes();
    }

    CTextureNode* CTextureTree::GetRootNode() const
    {
        // The cast passes null through and also gives null for a root that is not a texture node;
        // EvaluateTextureNode accepts either result.
        return dynamic_cast<CTextureNode*>(GetRoot());
    }

    CTextureNode* CTextureTree::FindTextureNode(const std::string& strName) const
    {
        return dynamic_cast<CTextureNode*>(FindNode(strName));
    }

    void EvaluateTextureTree(CTextureTree* pTree)
    {
        if (pTree != nullptr)
            EvaluateTextureNode(pTree->GetRootNode());
    }

    void EvaluateTextureNode(CTextureNode* pNode)
    {
        if (pNode == nullptr)
            return;
        // Depth first with a stack of its own, so that a long chain of nodes cannot exhaust the call stack,
        // and each node once, however many paths lead to it.
        std::unordered_set<const CTreeNode*> visited;
        // Each entry is a node and the index of its next child to look at. The entry stays on the
        // stack until its children are done, which is what puts them first. If A has children B
        // and C, and both have child D, the updates run D, B, C, A.
        std::vector<std::pair<CTreeNode*, uint32_t>> stack;
        stack.emplace_back(pNode, 0);
        // The start node is marked too, so a cycle leading back to it does not push it again.
        visited.insert(pNode);
        while (!stack.empty())
        {
            // These names refer into the vector, and emplace_back may move its storage. Neither
            // may be used after a push within the same pass.
            auto& [pCurrent, uiNextChild] = stack.back();
            const CArrayPtr<CTreeNode>& children = pCurrent->GetChildren();
            if (uiNextChild < children.GetCount())
            {
                // The index advances before the push, while the reference is still valid, so the
                // parent resumes at its next child.
                CTreeNode* pChild = children.Get(uiNextChild++);
                // Marking happens on push rather than on update, so a node still waiting on the
                // stack is not entered twice; this also ends cycles.
                if (pChild != nullptr && visited.insert(pChild).second)
                    stack.emplace_back(pChild, 0);
                continue;
            }
            // A node of another class is still walked for its children, but has no Update to run
            // here.
            if (auto* pTextureNode = dynamic_cast<CTextureNode*>(pCurrent))
                pTextureNode->Update();
            stack.pop_back();
        }
    }

    CTextureTree* ReadTextureTree(const CEntity* pEntity)
    {
        if (pEntity == nullptr)
            return nullptr;
        auto* pTree = new CTextureTree();
        pTree->SetName(pEntity->GetName());

        for (uint32_t i = 0; i < pEntity->GetChildEntityCount(); ++i)
        {
            const CEntity* pChild = pEntity->GetChildEntityAt(i);
            // Children of other categories are passed over without a message, unlike nodes whose
            // TYPE or KIND is unknown.
            if (pChild == nullptr || !EqualsNoCase(pChild->GetCategoryRef(), NODE_CATEGORY))
                continue;
            CTextureNode* pNode = MakeNode(*pChild);
            if (pNode == nullptr)
            {
                SetLastMessage("Texture tree %s: node %s of an unknown TYPE or KIND is skipped", pEntity->GetName().c_str(),
                               pChild->GetName().c_str());
                continue;
            }
            pNode->SetName(pChild->GetName());
            // Only names are stored at this point, so a node may list an input that appears later
            // in the script.
            ReadNodeInputs(pChild, pNode);
            pTree->AddNode(pNode);
        }

        // Must follow the loop, when every name that can be linked is present, and precede
        // evaluation, which needs the root and the child links.
        pTree->Build("Texture tree " + pEntity->GetName());
        EvaluateTextureTree(pTree);
        return pTree;
    }

    CTextureTree* LoadTextureTree(const std::string& strLoosePath, const std::string& strKey, CPakReader* pPakReader)
    {
        CScript script;
        OpenScript(pPakReader, strKey, script, strLoosePath);
        // The script is local and goes away on return, so nothing in the tree may keep a pointer
        // to one of its entities.
        return ReadTextureTree(script.GetEntity(TEXTURE_TREE_CATEGORY, 0));
    }

    // Adapts ReadTextureTree to the signature SetAssetReader takes; a null entity in the context
    // gives a null asset.
    CNamed* ReadTextureTreeAsset(const SAssetReadContext& context)
    {
        return ReadTextureTree(context.m_pEntity);
    }

    void RegisterTextureTreeReader()
    {
        SetAssetReader(TEXTURE_TREE_CATEGORY, &ReadTextureTreeAsset);
    }
}
