#pragma once

#include "Assets/kv_Asset.h"
#include "Core/kv_ArrayPtr.h"
#include "Core/kv_Named.h"
#include "Core/kv_Primitive.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Korvane
{
    class CAssetsManager;
    class CEntity;
    class CGeometry;
    class CGraphicsMaterial;
    class CNamed;
    struct SAssetReadContext;

    // One run of a subset's indices drawn with one material.
    class CSurface : public CNamed
    {
    public:
        CSurface() = default;
        ~CSurface() override = default;

        uint32_t m_uiIndexOffset = 0;
        uint32_t m_uiIndexCount = 0;
        CGraphicsMaterial* m_pMaterial = nullptr; // not owned; null when none
    };

    // A geometry split into surfaces.
    class CSubset : public CAsset
    {
    public:
        CSubset() : CAsset(ASSET_KIND_SUBSET) {}
        ~CSubset() override = default;

        void SetGeometry(CGeometry* pGeometry) { m_pGeometry = pGeometry; }
        CGeometry* GetGeometry() const { return m_pGeometry; }
        const std::vector<CSurface>& GetSurfaces() const { return m_Surfaces; }
        // A new surface ("_NONAME_", offset 0, count 0, no material) for the
        // caller to fill; valid until the next AddSurface.
        CSurface& AddSurface();

    private:
        CGeometry* m_pGeometry = nullptr; // not owned
        std::vector<CSurface> m_Surfaces;
    };

    // The subsets of one level of a mesh; they belong to the asset manager.
    class CMeshLayer : public CNamed
    {
    public:
        CMeshLayer() = default;
        ~CMeshLayer() override = default;

        CMeshLayer(const CMeshLayer&) = delete;
        CMeshLayer& operator=(const CMeshLayer&) = delete;

        // A null subset (a name not found) is kept: the renderers skip it.
        void AddSubset(CSubset* pSubset) { m_Subsets.Add(pSubset); }
        const CArrayPtr<CSubset>& GetSubsets() const { return m_Subsets; }
        // "Subsets no = %d".
        void DumpSubsets(CDumpWriter& writer) const;
        // A new entity "mesh" of category "mesh"; the caller owns it.
        CEntity* ToEntity() const;

    private:
        bool m_bFlag = false;
        CArrayPtr<CSubset> m_Subsets; // not owning
        CSphere<float> m_BoundingSphere;
        CBox<float> m_BoundingBox;
    };

    // What the mesh renderers draw: layers of subsets (only the first layer
    // is drawn).
    class CMesh : public CAsset
    {
    public:
        CMesh() : CAsset(ASSET_KIND_MESH) {}
        ~CMesh() override;

        CMesh(const CMesh&) = delete;
        CMesh& operator=(const CMesh&) = delete;

        // Takes ownership.
        void AddLayer(CMeshLayer* pLayer);
        const CArrayPtr<CMeshLayer>& GetLayers() const { return m_Layers; }
        // Null without layers.
        CMeshLayer* GetFirstLayer() const { return m_Layers.IsEmpty() ? nullptr : m_Layers.Get(0); }

    private:
        CArrayPtr<CMeshLayer> m_Layers; // owned
    };

    // A "SUBSET" entity: its GEOMETRY and its "Surface" children (index_offset,
    // index_count, 99999 when absent, and graphics_material, "(empty)" for
    // none). The caller files the subset.
    CSubset* ReadSubset(const CEntity& entity, CAssetsManager* pManager);

    // A "MESH" entity: from its "MeshLayer" children (each a layer named after
    // the mesh, listing its "Subset" names), else a CUBE or SPHERE "TYPE"
    // and/or a "GEOMETRY" made into a simple mesh with "MATERIAL". The
    // factory files what it makes; null (nothing filed) when there is nothing
    // to make a mesh from or no manager.
    CMesh* ReadMesh(const CEntity& entity, CAssetsManager* pManager);

    // One layer, one subset (filed in the manager) of the geometry, one
    // surface over its whole index buffer with the material.
    CMesh* MakeSimpleMesh(const std::string& strName, CGeometry* pGeometry, CGraphicsMaterial* pMaterial, CAssetsManager* pManager);

    // The "SUBSET" and "MESH" slots of the asset readers.
    CNamed* ReadSubsetAsset(const SAssetReadContext& context);
    CNamed* ReadMeshAsset(const SAssetReadContext& context);
    void RegisterMeshReaders();
}
