/*
 * Turns SUBSET and MESH entities into objects that point at geometries, materials and subsets
 * found by name in the assets manager. A mesh comes by one of two paths: its MeshLayer children
 * list subsets the manager can already find, or a TYPE or GEOMETRY is wrapped by MakeSimpleMesh
 * into one layer, one subset and one surface. Names are resolved once, during the read, so
 * whatever an entity refers to must be findable by then. A name that finds nothing leaves a null
 * pointer and the read goes on. RegisterMeshReaders connects both readers to their entity
 * categories.
 */
#include "Assets/kv_Mesh.h"

#include "Assets/kv_AssetReaders.h"
#include "Assets/kv_AssetsManager.h"
#include "Assets/kv_Geometry.h"
#include "Assets/kv_GeometryBuilders.h"
#include "Assets/kv_Material.h"
#include "Content/kv_Entity.h"
#include "Content/kv_Property.h"
#include "Core/kv_DumpWriter.h"
#include "Core/kv_Message.h"
#include "Core/kv_String.h"
#include "Graphics/kv_AssetsFactoryGraphics.h"
#include "Graphics/kv_IndexBuffer.h"
#include "Scene/kv_EngineNode.h"

namespace Korvane
{
    namespace
    {
        // The tessellation of a MESH's built-in sphere.
        constexpr int32_t MESH_SPHERE_SEGMENTS = 20;

        // The material of that name, or null; a name that finds none is said.
        CGraphicsMaterial* FindMaterial(CAssetsManager& manager, const std::string& strName, const std::string& strOwner, const char* szKey,
                                        const char* szInstead)
        {
            // The cast gives null for a missing asset and for one of another class alike. An empty
            // name returns null without a message, whereas FindGeometry reports it.
            auto* pMaterial = dynamic_cast<CGraphicsMaterial*>(manager.FindGraphicsMaterial(strName));
            if (pMaterial == nullptr && !strName.empty())
                SetUnresolvedNameMessage(strOwner.c_str(), szKey, strName.c_str(), szInstead);
            return pMaterial;
        }

        CGeometry* FindGeometry(CAssetsManager& manager, const std::string& strName, const std::string& strOwner, const char* szInstead)
        {
            auto* pGeometry = dynamic_cast<CGeometry*>(manager.FindGeometry(strName));
            if (pGeometry == nullptr)
                SetUnresolvedNameMessage(strOwner.c_str(), "GEOMETRY", strName.c_str(), szInstead);
            return pGeometry;
        }

        // Names the culprit in messages: a SUBSET called crate gives "SUBSET crate".
        std::string OwnerOf(const CEntity& entity)
        {
            return entity.GetCategoryRef() + " " + entity.GetNameRef();
        }

        // A MESH's CUBE or SPHERE, uploaded and filed; null for any other TYPE.
        CGeometry* BuildMeshShape(const CEntity& entity, CAssetsManager& manager)
        {
            SGeometryStyle style;
            style.m_bUV = true;
            const std::string strType = entity.GetPropertyValueAsString("TYPE");
            CGeometry* pGeometry = nullptr;
            if (EqualsNoCase(strType, "CUBE"))
            {
                const SFloat3 size = entity.GetPropertyValueAsFloat3("SIZE");
                pGeometry = BuildCube(style, size.x, size.y, size.z);
            }
            else if (EqualsNoCase(strType, "SPHERE"))
                pGeometry = BuildSphere(style, entity.GetPropertyValueAsFloat("RADIUS"), MESH_SPHERE_SEGMENTS, MESH_SPHERE_SEGMENTS);
            // Reached for an unknown TYPE as well as for a builder that made nothing; neither is
            // filed.
            if (pGeometry == nullptr)
                return nullptr;
            // The shape keeps the builder's name, so that it never shadows a
            // GEOMETRY that a later SUBSET names after the mesh.
            pGeometry->UploadToGPU();
            // The subset made later holds the shape without owning it, so it has to be filed here.
            manager.AddGeometry(pGeometry);
            return pGeometry;
        }

        // The node stands in when the context names no manager. The result is null when both are,
        // which ReadSubset and ReadMesh check for.
        CAssetsManager* ContextManager(const SAssetReadContext& context)
        {
            return context.m_pAssetsManager != nullptr ? context.m_pAssetsManager : context.m_pNode;
        }
    }

    CSurface& CSubset::AddSurface()
    {
        // Growing the vector may move the surfaces to new storage, which is what ends the life of
        // references handed out before.
        m_Surfaces.emplace_back();
        return m_Surfaces.back();
    }

    void CMeshLayer::DumpSubsets(CDumpWriter& writer) const
    {
        // The count includes the null entries kept for names that were not found.
        writer.PrintLine("Subsets no = %d", static_cast<int>(m_Subsets.GetCount()));
    }

    CEntity* CMeshLayer::ToEntity() const
    {
        // Neither the layer's name nor its subsets go into the entity, so a layer cannot be
        // rebuilt from it.
        return new CEntity("mesh", "mesh");
    }

    CMesh::~CMesh()
    {
        // Deletes the layers but not the subsets they list, which other layers may share.
        m_Layers.DeleteAll();
    }

    void CMesh::AddLayer(CMeshLayer* pLayer)
    {
        // Dropping null here lets GetFirstLayer's null mean "no layers" and nothing else.
        if (pLayer != nullptr)
            m_Layers.Add(pLayer);
    }

    CSubset* ReadSubset(const CEntity& entity, CAssetsManager* pManager)
    {
        CSubset* pSubset = new CSubset();
        pSubset->SetName(entity.GetNameRef());
        // Without a manager no name can be resolved, so the subset returns with its name alone: no
        // geometry, no surfaces.
        if (pManager == nullptr)
            return pSubset;
        // A missing GEOMETRY property leaves the pointer null silently; one that names an unknown
        // geometry is reported.
        if (entity.HasProperty("GEOMETRY"))
            pSubset->SetGeometry(FindGeometry(*pManager, entity.GetPropertyValueAsString("GEOMETRY"), OwnerOf(entity), "the subset is not drawn"));
        for (const CEntity* pChild : entity.GetChildEntities("Surface"))
        {
            // This reference must be filled before the next pass, whose AddSurface may invalidate
            // it.
            CSurface& surface = pSubset->AddSurface();
            surface.SetName(pChild->GetNameRef());
            surface.m_uiIndexOffset = pChild->GetPropertyValueAsUInt("index_offset");
            // 99999 when absent: the draw clamps it to the index buffer.
            surface.m_uiIndexCount = pChild->GetPropertyValueAsUInt("index_count");
            const std::string strMaterial = pChild->GetPropertyValueAsString("graphics_material");
            // "(empty)", in any letter case, is the written form of no material and skips the
            // lookup, so it causes no message. Other names are reported with an owner such as
            // "SUBSET crate, Surface lid".
            surface.m_pMaterial = EqualsNoCase(strMaterial, "(empty)")
                                      ? nullptr
                                      : FindMaterial(*pManager, strMaterial, OwnerOf(entity) + ", Surface " + pChild->GetNameRef(),
                                                     "graphics_material", "the surface is not drawn");
        }
        return pSubset;
    }

    // The manager must not be null, since the subset is filed through it without a check. A null
    // geometry or material is accepted and still gives a complete layer, subset and surface.
    CMesh* MakeSimpleMesh(const std::string& strName, CGeometry* pGeometry, CGraphicsMaterial* pMaterial, CAssetsManager* pManager)
    {
        CMesh* pMesh = GetGraphicsFactory(FACTORY_MODE_DEFAULT)->CreateMesh(pManager);
        if (pMesh == nullptr)
            return nullptr;
        pMesh->SetName(strName);
        CSubset* pSubset = new CSubset();
        // Filed because the layer only refers to its subsets and will not delete them.
        pManager->AddSubset(pSubset);
        CMeshLayer* pLayer = new CMeshLayer();
        pMesh->AddLayer(pLayer);
        pLayer->AddSubset(pSubset);
        pSubset->SetName(strName);
        pSubset->SetGeometry(pGeometry);
        CSurface& surface = pSubset->AddSurface();
        surface.m_pMaterial = pMaterial;
        surface.m_uiIndexOffset = 0;
        // The count is taken from the CPU index buffer, so that buffer must still be there when
        // the mesh is made. A geometry with 36 indices gives offset 0 and count 36; without a
        // geometry or CPU buffer the surface covers 0 indices.
        surface.m_uiIndexCount = pGeometry != nullptr && pGeometry->HasIndexBufferCPU() ? pGeometry->GetIndexBufferCPU()->GetIndexCount() : 0;
        return pMesh;
    }

    CMesh* ReadMesh(const CEntity& entity, CAssetsManager* pManager)
    {
        if (pManager == nullptr)
            return nullptr;
        // One MeshLayer child is enough to take this path, and TYPE, GEOMETRY and MATERIAL are
        // then not looked at.
        const std::vector<CEntity*> layers = entity.GetChildEntities("MeshLayer");
        if (!layers.empty())
        {
            CMesh* pMesh = GetGraphicsFactory(FACTORY_MODE_DEFAULT)->CreateMesh(pManager);
            if (pMesh == nullptr)
                return nullptr;
            pMesh->SetName(entity.GetNameRef());
            for (const CEntity* pLayerEntity : layers)
            {
                CMeshLayer* pLayer = new CMeshLayer();
                pMesh->AddLayer(pLayer);
                pLayer->SetName(pMesh->GetName());
                // A layer repeats the "Subset" key once per subset, so its properties are walked
                // by index and other keys skipped. Subsets keep the listed order, with a null in
                // the place of a name not found.
                for (int i = 0; i < pLayerEntity->GetPropertyCount(); ++i)
                {
                    const CProperty* pProperty = pLayerEntity->GetProperty(i);
                    if (!EqualsNoCase(pProperty->GetName(), "Subset"))
                        continue;
                    auto* pSubset = dynamic_cast<CSubset*>(pManager->FindSubset(pProperty->GetValueRef()));
                    if (pSubset == nullptr)
                        SetUnresolvedNameMessage(OwnerOf(entity).c_str(), "Subset", pProperty->GetValueRef().c_str(), "the layer goes without it");
                    pLayer->AddSubset(pSubset);
                }
            }
            return pMesh;
        }

        CMesh* pMesh = nullptr;
        const std::string strMaterial = entity.GetPropertyValueAsString("MATERIAL");
        const std::string strOwner = OwnerOf(entity);
        CGraphicsMaterial* pMaterial = nullptr;
        // The material is looked up only when there is a shape to put it on, so a MESH with
        // MATERIAL alone gives no message and no mesh.
        if (entity.HasProperty("MATERIAL") && (entity.HasProperty("TYPE") || entity.HasProperty("GEOMETRY")))
            pMaterial = FindMaterial(*pManager, strMaterial, strOwner, "MATERIAL", "the mesh is not drawn");
        // A TYPE other than CUBE or SPHERE makes nothing here and leaves the result to GEOMETRY.
        if (entity.HasProperty("TYPE"))
            if (CGeometry* pGeometry = BuildMeshShape(entity, *pManager))
                pMesh = MakeSimpleMesh(entity.GetNameRef(), pGeometry, pMaterial, pManager);
        // With both TYPE and GEOMETRY, two meshes are made under the same name and this later one
        // is returned. A GEOMETRY that is not found still gives a mesh, whose surface has 0
        // indices.
        if (entity.HasProperty("GEOMETRY"))
        {
            CGeometry* pGeometry = FindGeometry(*pManager, entity.GetPropertyValueAsString("GEOMETRY"), strOwner, "the mesh is not drawn");
            pMesh = MakeSimpleMesh(entity.GetNameRef(), pGeometry, pMaterial, pManager);
        }
        return pMesh;
    }

    CNamed* ReadSubsetAsset(const SAssetReadContext& context)
    {
        // Unlike the mesh reader, this one returns its object, because nothing has filed the
        // subset yet.
        return context.m_pEntity != nullptr ? ReadSubset(*context.m_pEntity, ContextManager(context)) : nullptr;
    }

    // Null is the result on success too, so it tells the caller nothing about whether a mesh was
    // made.
    CNamed* ReadMeshAsset(const SAssetReadContext& context)
    {
        if (context.m_pEntity != nullptr)
            ReadMesh(*context.m_pEntity, ContextManager(context));
        // The factory filed the mesh.
        return nullptr;
    }

    void RegisterMeshReaders()
    {
        SetAssetReader("SUBSET", &ReadSubsetAsset);
        SetAssetReader("MESH", &ReadMeshAsset);
    }
}
