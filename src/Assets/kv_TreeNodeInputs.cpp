/*
 * Copies the values of an entity's INPUT properties to a tree node as child names, in script
 * order. The key may repeat, each occurrence adding one name, and the names stay unresolved until
 * the tree is built.
 */
#include "Assets/kv_TreeNodeInputs.h"

#include "Content/kv_Entity.h"
#include "Core/kv_String.h"
#include "Core/kv_Tree.h"

namespace Korvane
{
    namespace
    {
        constexpr const char* INPUT_KEY = "INPUT";
    }

    void ReadNodeInputs(const CEntity* pEntity, CTreeNode* pNode)
    {
        if (pEntity == nullptr || pNode == nullptr)
            return;
        // One pass over the properties: the i-th INPUT is the i-th child name.
        for (int i = 0; i < pEntity->GetPropertyCount(); ++i)
        {
            const CProperty* pProperty = pEntity->GetProperty(i);
            if (pProperty != nullptr && EqualsNoCase(pProperty->GetName(), INPUT_KEY))
                pNode->AddChildName(pProperty->GetValue());
        }
    }
}
