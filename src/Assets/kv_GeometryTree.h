#pragma once

#include "Assets/kv_Asset.h"
#include "Assets/kv_Geometry.h"
#include "Core/kv_ContentBudget.h"
#include "Core/kv_Tree.h"

#include <string>

namespace Korvane
{
    class CEntity;
    class CGeometryNode;
    class CNamed;
    class CPakReader;
    struct SAssetReadContext;

    // A geometry built once from a tree of nodes: generators at the leaves,
    // deformers above them. The tree owns its nodes, and each node its output;
    // the root's output is what GEOMETRY scripts of TYPE TREE file.
    class CGeometryTree : public CAsset, public CTree, public IGeometryTreeOutput
    {
    public:
        CGeometryTree();
        ~CGeometryTree() override;

        CGeometryTree(const CGeometryTree&) = delete;
        CGeometryTree& operator=(const CGeometryTree&) = delete;

        // The root node's output; null without a root (an empty tree, or one
        // whose nodes all name each other) or when the root made nothing.
        CGeometry* GetOutput() const override;
        CGeometryNode* GetRootNode() const;
    };

    // Builds every node of the tree once, children before their parents (in
    // child order), from the root down. A node listed under several parents is
    // built once. The reader calls it once: a later call replaces the outputs
    // that GEOMETRY scripts may already have filed. The nodes' shapes together
    // may take the budget's bytes: a node that would pass it is not built, the
    // outputs made so far are deleted and the message says so.
    void EvaluateGeometryTree(CGeometryTree* pTree, uint64_t ullBudget = CONTENT_ASSET_BUDGET);
    // The bytes of a geometry's CPU vertices and indices (0 for null).
    uint64_t GetGeometryByteSize(const CGeometry* pGeometry);

    // Reads a "GEOMETRY_TREE" entity: UV (true when absent) and NORMAL (false
    // when absent) give every node's style; each "NODE" child makes a node by
    // its TYPE and SHAPE or METHOD (GENERATOR: SPHERE with RADIUS, CYLINDER
    // with RADIUS and HEIGHT, TORUS with RADIUS and RING_RADIUS, CUBE or
    // MENGER_SPONGE with SIZE; DEFORMER: AlongNormal), named after the entity,
    // with its INPUT lines as child names. Other nodes are skipped. The tree is
    // linked and evaluated. Null for a null entity.
    CGeometryTree* ReadGeometryTree(const CEntity* pEntity);

    // Opens the script (the package entry of the key when a package reader is
    // given, else the loose file) and reads its first "GEOMETRY_TREE" entity.
    CGeometryTree* LoadGeometryTree(const std::string& strLoosePath, const std::string& strKey, CPakReader* pPakReader);

    // The "GEOMETRY_TREE" slot of the asset readers; the manifest files the tree.
    CNamed* ReadGeometryTreeAsset(const SAssetReadContext& context);
    void RegisterGeometryTreeReader();
}
