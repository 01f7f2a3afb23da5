#pragma once

namespace Korvane
{
    class CEntity;
    class CTreeNode;

    // Appends the value of every "INPUT" property of a tree-node entity (keys
    // compared ignoring case), in order, to the node's child names. Texture,
    // geometry and sequence trees name their nodes' children this way; the
    // tree's Build links them. A null entity or node adds nothing.
    void ReadNodeInputs(const CEntity* pEntity, CTreeNode* pNode);
}
