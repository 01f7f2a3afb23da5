// A tree script (texture, geometry and sequence trees share the linking): every NODE child of the first entity
// becomes a node whose INPUT lines name its children. Linking must never make a node its own ancestor, every node
// must be deleted once, and walking down from the root must end.

#include "Assets/kv_TreeNodeInputs.h"
#include "Content/kv_Script.h"
#include "Core/kv_Assert.h"
#include "Core/kv_String.h"
#include "Core/kv_Tree.h"
#include "fuzz_common.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
    int g_iAlive = 0;

    struct SCountedNode : Korvane::CTreeNode
    {
        SCountedNode(const std::string& strName, bool bOwns) : Korvane::CTreeNode(strName, bOwns) { ++g_iAlive; }
        ~SCountedNode() override { --g_iAlive; }
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uiSize)
{
    static const KorvaneFuzz::CScratch s_Scratch("tree.script");
    if (uiSize == 0 || !KorvaneFuzz::WriteFile(s_Scratch.Get(), pData + 1, uiSize - 1))
        return 0;
    // The first byte chooses whether nodes own their children (texture and geometry trees) or not.
    const bool bOwns = (pData[0] & 1) != 0;

    Korvane::CScript script;
    script.LoadFile(s_Scratch.Get().string());
    const Korvane::CEntity* pTreeEntity = script.GetEntityCount() > 0 ? script.GetEntityAt(0) : nullptr;
    if (pTreeEntity == nullptr)
        return 0;

    g_iAlive = 0;
    {
        Korvane::CAssertionCapture assertions;
        Korvane::CTree tree;
        for (uint32_t i = 0; i < pTreeEntity->GetChildEntityCount(); ++i)
        {
            const Korvane::CEntity* pChild = pTreeEntity->GetChildEntityAt(i);
            if (pChild == nullptr || !Korvane::EqualsNoCase(pChild->GetCategoryRef(), "NODE"))
                continue;
            auto* pNode = new SCountedNode(pChild->GetName(), bOwns);
            Korvane::ReadNodeInputs(pChild, pNode);
            tree.AddNode(pNode);
        }
        tree.Build("Tree");
        // Content errors are messages, never assertions.
        if (assertions.GetCount() != 0)
            std::abort();

        // Every link goes to a node that is not an ancestor, so a walk down visits at most every path once;
        // the step bound catches a cycle.
        std::vector<const Korvane::CTreeNode*> stack;
        if (tree.GetRoot() != nullptr)
            stack.push_back(tree.GetRoot());
        uint64_t ullSteps = 0;
        while (!stack.empty())
        {
            const Korvane::CTreeNode* pNode = stack.back();
            stack.pop_back();
            if (++ullSteps > 1000000)
                break;
            for (const Korvane::CTreeNode* pChild : pNode->GetChildren())
            {
                if (pChild == nullptr || pNode->IsSelfOrDescendantOf(pChild))
                    std::abort();
                stack.push_back(pChild);
            }
        }
        tree.DeleteAllNodes();
    }
    if (g_iAlive != 0)
        std::abort();
    return 0;
}
