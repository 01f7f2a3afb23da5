/*
 * Reads a GEOMETRY_TREE entity into a tree of geometry nodes and evaluates it, so that the root's
 * output is ready when the reader returns. Each NODE child finds its maker in a table by TYPE plus
 * SHAPE or METHOD, then gets its name and inputs and joins the tree. The order is fixed: all nodes
 * are added, the tree is linked by Build, and only then can EvaluateGeometryTree walk from the
 * root and build children before parents. One style, read from the tree's entity, is shared by the
 * nodes.
 */
#include "Assets/kv_GeometryTree.h"

#include "Assets/kv_AssetReaders.h"
#include "Assets/kv_GeometryNode.h"
#include "Assets/kv_ScriptDocument.h"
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
        constexpr const char* GEOMETRY_TREE_CATEGORY = "GEOMETRY_TREE";
        constexpr const char* NODE_CATEGORY = "NODE";

        using FMakeNode = CGeometryNode* (*)(const CEntity& entity, const SGeometryDesc& desc);

        // Only creates the node and sets its parameters; its Build is called later by
        // EvaluateGeometryTree. The other makers work the same way.
        CGeometryNode* MakeSphere(const CEntity& entity, const SGeometryDesc& desc)
        {
            auto* pNode = new CGeometryNodeGeneratorSphere(desc);
            pNode->SetRadius(entity.GetPropertyValueAsFloat("RADIUS"));
            return pNode;
        }

        CGeometryNode* MakeCylinder(const CEntity& entity, const SGeometryDesc& desc)
        {
            auto* pNode = new CGeometryNodeGeneratorCylinder(desc);
            pNode->SetRadius(entity.GetPropertyValueAsFloat("RADIUS"));
            pNode->SetHeight(entity.GetPropertyValueAsFloat("HEIGHT"));
            return pNode;
        }

        CGeometryNode* MakeTorus(const CEntity& entity, const SGeometryDesc& desc)
        {
            auto* pNode = new CGeometryNodeGeneratorTorus(desc);
            pNode->SetRadius(entity.GetPropertyValueAsFloat("RADIUS"));
            pNode->SetRingRadius(entity.GetPropertyValueAsFloat("RING_RADIUS"));
            return pNode;
        }

        // Serves MENGER_SPONGE as well, which therefore gets the same cube generator with the same
        // SIZE.
        CGeometryNode* MakeCube(const CEntity& entity, const SGeometryDesc& desc)
        {
            auto* pNode = new CGeometryNodeGeneratorCube(desc);
            const SFloat3 size = entity.GetPropertyValueAsFloat3("SIZE");
            pNode->SetSize(size.x, size.y, size.z);
            return pNode;
        }

        // Reads nothing from the entity; the unnamed parameter is there to fit FMakeNode.
        CGeometryNode* MakeDeformerAlongNormal(const CEntity&, const SGeometryDesc& desc)
        {
            return new CGeometryNodeDeformerAlongNormal(desc);
        }

        // A row matches when TYPE equals m_szType and the property called m_szKey equals
        // m_szValue. TYPE GENERATOR with SHAPE TORUS reaches MakeTorus, while TYPE DEFORMER with
        // METHOD TORUS matches no row.
        struct SNodeType
        {
            const char* m_szType;
            const char* m_szKey; // SHAPE for generators, METHOD for deformers
            const char* m_szValue;
            FMakeNode m_pfnMake;
        };

        // clang-format off
        constexpr SNodeType NODE_TYPES[] = {
            {"GENERATOR", "SHAPE",  "SPHERE",        &MakeSphere},
            {"GENERATOR", "SHAPE",  "CYLINDER",      &MakeCylinder},
            {"GENERATOR", "SHAPE",  "TORUS",         &MakeTorus},
            {"GENERATOR", "SHAPE",  "CUBE",          &MakeCube},
            {"GENERATOR", "SHAPE",  "MENGER_SPONGE", &MakeCube},
            {"DEFORMER",  "METHOD", "AlongNormal",   &MakeDeformerAlongNormal},
        };
        // clang-format on

        CGeometryNode* MakeNode(const CEntity& entity, const SGeometryDesc& desc)
        {
            const std::string strType = entity.GetPropertyValueAsString("TYPE");
            // The second property differs from row to row, so it is read inside the loop, and only
            // once TYPE has matched.
            for (const SNodeType& type : NODE_TYPES)
                if (EqualsNoCase(strType, type.m_szType) &&
                    EqualsNoCase(entity.GetPropertyValueAsString(type.m_szKey), type.m_szValue))
                    return type.m_pfnMake(entity, desc);
            return nullptr;
        }

        bool ReadFlag(const CEntity& entity, const char* szKey, bool bAbsent)
        {
            return entity.HasProperty(szKey) ? entity.GetPropertyValueAsBool(szKey) : bAbsent;
        }
    }

    CGeometryTree::CGeometryTree() : CAsset(ASSET_KIND_GEOMETRY_TREE) {}

    CGeometryTree::~CGeometryTree()
    {
        // The nodes go and their outputs with them, so a geometry obtained from GetOutput must not
        // be used after its tree is deleted.
        DeleteAllNodes();
    }

    CGeometryNode* CGeometryTree::GetRootNode() const
    {
        // The base tree hands out a CTreeNode; the cast gives null for an empty root and for a
        // node of another kind.
        return dynamic_cast<CGeometryNode*>(GetRoot());
    }

    CGeometry* CGeometryTree::GetOutput() const
    {
        const CGeometryNode* pRoot = GetRootNode();
        return pRoot != nullptr ? pRoot->GetOutput() : nullptr;
    }

    // Only nodes reachable from the root are built. Take a root A with children B and C, where C
    // also lists B: B is built first, C then finds B already visited and is built, and A comes
    // last.
    void EvaluateGeometryTree(CGeometryTree* pTree)
    {
        CGeometryNode* pRoot = pTree != nullptr ? pTree->GetRootNode() : nullptr;
        if (pRoot == nullptr)
            return;
        // Depth first with a stack of its own, so that a long chain of nodes
        // cannot exhaust the call stack. A node named by several parents (or
        // twice by one) is built once: walking it again for each mention would
        // grow with the number of paths through the tree, not its size.
        std::unordered_set<const CTreeNode*> visited;
        // Each entry holds a node and the index of its next child to look at, which is what a
        // recursive call would keep in its loop variable.
        std::vector<std::pair<CTreeNode*, uint32_t>> stack;
        stack.emplace_back(pRoot, 0);
        visited.insert(pRoot);
        while (!stack.empty())
        {
            // These names refer to the top entry itself, so advancing uiNextChild is remembered in
            // the stack. A push may move the entries, so neither name may be used after it; the
            // next turn binds them afresh.
            auto& [pNode, uiNextChild] = stack.back();
            const CArrayPtr<CTreeNode>& children = pNode->GetChildren();
            if (uiNextChild < children.GetCount())
            {
                CTreeNode* pChild = children.Get(uiNextChild++);
                // The insertion fails for a node seen before, which also ends the walk on nodes
                // that list each other in a circle.
                if (pChild != nullptr && visited.insert(pChild).second)
                    stack.emplace_back(pChild, 0);
                continue;
            }
            // All children are finished by now, so a deformer finds its inputs built. Nodes of
            // another kind are passed over.
            if (auto* pGeometryNode = dynamic_cast<CGeometryNode*>(pNode))
                pGeometryNode->Build();
            stack.pop_back();
        }
    }

    CGeometryTree* ReadGeometryTree(const CEntity* pEntity)
    {
        if (pEntity == nullptr)
            return nullptr;
        auto* pTree = new CGeometryTree();
        pTree->SetName(pEntity->GetName());

        // Unlike GEOMETRY entities, a tree has its flags on the entity itself, not in a
        // VERTEX_INFO child, and diffuse is off whatever the script says.
        SGeometryDesc desc;
        desc.m_Style.m_bDiffuse = false;
        desc.m_Style.m_bUV = ReadFlag(*pEntity, "UV", true);
        desc.m_Style.m_bNormal = ReadFlag(*pEntity, "NORMAL", false);

        for (uint32_t i = 0; i < pEntity->GetChildEntityCount(); ++i)
        {
            const CEntity* pChild = pEntity->GetChildEntityAt(i);
            if (pChild == nullptr || !EqualsNoCase(pChild->GetCategoryRef(), NODE_CATEGORY))
                continue;
            CGeometryNode* pNode = MakeNode(*pChild, desc);
            if (pNode == nullptr)
            {
                SetLastMessage("Geometry tree %s: node %s of an unknown TYPE, SHAPE or METHOD is skipped",
                               pEntity->GetName().c_str(), pChild->GetName().c_str());
                continue;
            }
            pNode->SetName(pChild->GetName());
            ReadNodeInputs(pChild, pNode);
            // From here on the tree owns the node.
            pTree->AddNode(pNode);
        }

        // Linking waits until every node is in, because a node may list an input that comes later
        // in the script.
        pTree->Build();
        EvaluateGeometryTree(pTree);
        return pTree;
    }

    CGeometryTree* LoadGeometryTree(const std::string& strLoosePath, const std::string& strKey, CPakReader* pPakReader)
    {
        CScript script;
        OpenScript(pPakReader, strKey, script, strLoosePath);
        // The script is still in scope while its entity is read. If it has no such entity and
        // gives null, the result is null too.
        return ReadGeometryTree(script.GetEntity(GEOMETRY_TREE_CATEGORY, 0));
    }

    CNamed* ReadGeometryTreeAsset(const SAssetReadContext& context)
    {
        return ReadGeometryTree(context.m_pEntity);
    }

    void RegisterGeometryTreeReader()
    {
        SetAssetReader(GEOMETRY_TREE_CATEGORY, &ReadGeometryTreeAsset);
    }
}
