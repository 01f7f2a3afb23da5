#pragma once

#include "Assets/kv_Asset.h"
#include "Core/kv_Graph.h"

namespace Korvane
{
    // An asset that is also a graph node: the base of variables and event
    // methods. The graph part's input names and input nodes are its inputs and
    // links (the links are not owned).
    class CProgramElement : public CAsset, public CGraphNode
    {
    public:
        explicit CProgramElement(int iKind);
        // Asset texts and kind, input names and the link pointers.
        CProgramElement(const CProgramElement& other);
        CProgramElement& operator=(const CProgramElement&) = delete;
        ~CProgramElement() override;

    protected:
        // Takes the other's asset texts (the kind is fixed), input names and links.
        void CopyProgramElement(const CProgramElement& other);
    };
}
