/*
 * Turns a GEOMETRY_TREE script entity into a tree of generator and deformer nodes and evaluates it
 * into the root's geometry. ReadGeometryTree picks a factory for each NODE child from a table,
 * adds the nodes to a new tree, has the tree link them by name and then calls
 * EvaluateGeometryTree. The evaluation builds inputs before the nodes that use them and counts the
 * bytes of the shapes against a budget. Passing the budget, or running out of memory, refuses the
 * whole tree. Linking has to come before evaluation, which starts at the root that linking
 * determines.
 */
#include "Assets/kv_GeometryTree.h"

#include "Assets/kv_AssetReaders.h"
#include "Assets/kv_Geometry.h"
#include "Assets/kv_GeometryNode.h"
#include "Assets/kv_ScriptDocument.h"
#include "Assets/kv_TreeNodeInputs.h"
#include "Content/kv_Entity.h"
#include "Content/kv_Script.h"
#include "Core/kv_Message.h"
#include "Core/kv_String.h"
#include "Graphics/kv_IndexBuffer.h"
#include "Graphics/kv_VertexBuffer.h"

#include <new>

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

        // The factories only create the node and hand it its sizes; EvaluateGeometryTree calls
        // Build on it later, once the whole tree is linked.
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

        CGeometryNode* MakeCube(const CEntity& entity, const SGeometryDesc& desc)
        {
            auto* pNode = new CGeometryNodeGeneratorCube(desc);
            const SFloat3 size = entity.GetPropertyValueAsFloat3("SIZE");
            pNode->SetSize(size.x, size.y, size.z);
            return pNode;
        }

        // Takes nothing from the entity: what it deforms comes from the INPUT lines, which
        // ReadGeometryTree reads for every node alike.
        CGeometryNode* MakeDeformerAlongNormal(const CEntity&, const SGeometryDesc& desc)
        {
            return new CGeometryNodeDeformerAlongNormal(desc);
        }

        // One row per accepted pair of TYPE and SHAPE or METHOD. A further shape needs a factory
        // and a row here, and the lookup in MakeNode stays as it is.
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
            // Both the TYPE and the value under the row's own key must match, in any case. TYPE
            // "generator" with SHAPE "torus" fails the first two rows on the shape and reaches
            // MakeTorus at the third. Null tells the caller that no row fits.
            const std::string strType = entity.GetPropertyValueAsString("TYPE");
            for (const SNodeType& type : NODE_TYPES)
                if (EqualsNoCase(strType, type.m_szType) &&
                    EqualsNoCase(entity.GetPropertyValueAsString(type.m_szKey), type.m_szValue))
                    return type.m_pfnMake(entity, desc);
            return nullptr;
        }

        // HasProperty is asked first so that a flag left out of the script can be told from one
        // written as false; only the former takes bAbsent.
        bool ReadFlag(const CEntity& entity, const char* szKey, bool bAbsent)
        {
            return entity.HasProperty(szKey) ? entity.GetPropertyValueAsBool(szKey) : bAbsent;
        }
    }

    CGeometryTree::CGeometryTree() : CAsset(ASSET_KIND_GEOMETRY_TREE) {}

    CGeometryTree::~CGeometryTree()
    {
        DeleteAllNodes();
    }

    CGeometryNode* CGeometryTree::GetRootNode() const
    {
        // The tree stores plain CTreeNode pointers, so the cast gives null both for a missing root
        // and for a root that is no geometry node.
        return dynamic_cast<CGeometryNode*>(GetRoot());
    }

    CGeometry* CGeometryTree::GetOutput() const
    {
        const CGeometryNode* pRoot = GetRootNode();
        return pRoot != nullptr ? pRoot->GetOutput() : nullptr;
    }

    // Counts the CPU buffers only, and a buffer that is absent adds nothing. EvaluateGeometryTree
    // uses it both to predict a deformer's copy and to measure a finished shape.
    uint64_t GetGeometryByteSize(const CGeometry* pGeometry)
    {
        if (pGeometry == nullptr)
            return 0;
        uint64_t ullBytes = 0;
        if (pGeometry->GetVertexBufferCPU() != nullptr)
            ullBytes += pGeometry->GetVertexBufferCPU()->GetSize();
        if (pGeometry->GetIndexBufferCPU() != nullptr)
            ullBytes += pGeometry->GetIndexBufferCPU()->GetSize();
        return ullBytes;
    }

    void EvaluateGeometryTree(CGeometryTree* pTree, uint64_t ullBudget)
    {
        CGeometryNode* pRoot = pTree != nullptr ? pTree->GetRootNode() : nullptr;
        if (pRoot == nullptr)
            return;
        // Depth first with a stack of its own, so that a long chain of nodes
        // cannot exhaust the call stack. A node named by several parents (or
        // twice by one) is built once: walking it again for each mention would
        // grow with the number of paths through the tree, not its size.
        std::unordered_set<const CTreeNode*> visited;
        // Each entry holds a node and the index of its next child to visit, which is what a
        // recursive walk would keep in its frame.
        std::vector<std::pair<CTreeNode*, uint32_t>> stack;
        uint64_t ullBytes = 0;
        const char* szRefusal = nullptr;
        try
        {
            stack.emplace_back(pRoot, 0);
            visited.insert(pRoot);
            while (!stack.empty() && szRefusal == nullptr)
            {
                // These are references into the vector, and emplace_back below may move its
                // storage. The child index is therefore advanced before the push, and the loop
                // continues without touching either name again.
                auto& [pNode, uiNextChild] = stack.back();
                const CArrayPtr<CTreeNode>& children = pNode->GetChildren();
                if (uiNextChild < children.GetCount())
                {
                    CTreeNode* pChild = children.Get(uiNextChild++);
                    // Nodes are marked when pushed, not when built, so a link back to a node still
                    // on the stack is not followed and a cycle cannot keep the walk going.
                    if (pChild != nullptr && visited.insert(pChild).second)
                        stack.emplace_back(pChild, 0);
                    continue;
                }
                if (auto* pGeometryNode = dynamic_cast<CGeometryNode*>(pNode))
                {
                    // Every node keeps its own shape, and a deformer's is a copy of its input's: one that would pass
                    // the budget is not made.
                    const auto* pDeformer = dynamic_cast<const CGeometryNodeDeformer*>(pGeometryNode);
                    // All children have been visited by now, so the input's shape can be measured
                    // before it is copied. With a budget of 100 bytes, 60 used and an input of 50,
                    // 110 exceeds 100 and Build is not called. A generator predicts 0 here and is
                    // measured after its Build instead.
                    const uint64_t ullCopy = pDeformer != nullptr ? GetGeometryByteSize(pDeformer->GetFirstInput()) : 0;
                    if (ullBytes + ullCopy > ullBudget)
                    {
                        szRefusal = pGeometryNode->GetName().c_str();
                        break;
                    }
                    ullBytes += GetGeometryByteSize(pGeometryNode->Build());
                    // The real size decides here, for generators above all. A total exactly equal
                    // to the budget is accepted.
                    if (ullBytes > ullBudget)
                    {
                        szRefusal = pGeometryNode->GetName().c_str();
                        break;
                    }
                }
                stack.pop_back();
            }
        }
        catch (const std::bad_alloc&)
        {
            // Build runs before the pop, so the top of the stack is the node being worked on when
            // memory ran out. The stack is empty only if the very first push failed, and then the
            // root is named.
            szRefusal = stack.empty() ? pRoot->GetName().c_str() : stack.back().first->GetName().c_str();
        }
        if (szRefusal == nullptr)
            return;
        // The shift turns bytes into whole units of 1048576: 67108864 prints as 64, and a budget
        // below one unit prints as 0.
        SetLastMessage("Geometry tree %s: its shapes would take more than %llu MB at node %s: the tree makes no geometry",
                       pTree->GetName().c_str(), static_cast<unsigned long long>(ullBudget >> 20), szRefusal);
        // Outputs of an earlier evaluation go too: the tree as a whole is refused.
        for (CTreeNode* pNode : pTree->GetAllNodes())
            if (auto* pGeometryNode = dynamic_cast<CGeometryNode*>(pNode))
                pGeometryNode->DeleteOutput();
    }

    // The caller owns the result. A tree refused by the evaluation is still returned, with its
    // nodes but without their outputs, so a non-null tree does not promise a geometry.
    CGeometryTree* ReadGeometryTree(const CEntity* pEntity)
    {
        if (pEntity == nullptr)
            return nullptr;
        auto* pTree = new CGeometryTree();
        pTree->SetName(pEntity->GetName());

        // One description serves every node, so all shapes of a tree share the same vertex layout.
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
            // Only the names of the inputs are taken here. They become links in the tree's Build
            // after the loop, so a node may name one that stands later in the script.
            ReadNodeInputs(pChild, pNode);
            pTree->AddNode(pNode);
        }

        pTree->Build("Geometry tree " + pEntity->GetName());
        EvaluateGeometryTree(pTree);
        return pTree;
    }

    CGeometryTree* LoadGeometryTree(const std::string& strLoosePath, const std::string& strKey, CPakReader* pPakReader)
    {
        CScript script;
        OpenScript(pPakReader, strKey, script, strLoosePath);
        // The script is a local and ends with this call, so the reading and the evaluation are
        // both finished before it goes. A null entity gives a null tree.
        return ReadGeometryTree(script.GetEntity(GEOMETRY_TREE_CATEGORY, 0));
    }

    CNamed* ReadGeometryTreeAsset(const SAssetReadContext& context)
    {
        // No null test is needed here, since ReadGeometryTree makes its own.
        return ReadGeometryTree(context.m_pEntity);
    }

    void RegisterGeometryTreeReader()
    {
        SetAssetReader(GEOMETRY_TREE_CATEGORY, &ReadGeometryTreeAsset);
    }
}
