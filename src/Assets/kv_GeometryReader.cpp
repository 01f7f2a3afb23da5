/*
 * Turns a GEOMETRY script entity into a CGeometry. The entity's TYPE picks a row in a table, and
 * the row leads to one of three paths: a shape builder fed from the entity's properties, a
 * description read vertex by vertex from child entities, or the existing output of a geometry
 * tree. ReadGeometry is where they meet: it returns null when a path yields nothing, and otherwise
 * sets the shape and name on the result. LoadGeometry reaches it from a script document, and
 * ReadGeometryAsset from the asset reader registered for the category.
 */
#include "Assets/kv_GeometryReader.h"

#include "Assets/kv_AssetReaders.h"
#include "Assets/kv_AssetsManager.h"
#include "Assets/kv_Geometry.h"
#include "Assets/kv_GeometryBuilders.h"
#include "Assets/kv_ScriptDocument.h"
#include "Content/kv_Entity.h"
#include "Content/kv_Property.h"
#include "Core/kv_Message.h"
#include "Core/kv_Number.h"
#include "Core/kv_String.h"

#include <cstdlib>

namespace Korvane
{
    namespace
    {
        constexpr const char* GEOMETRY_CATEGORY = "GEOMETRY";
        // Positions in COMPLEX scripts are written at a quarter of their size.
        constexpr float COMPLEX_POSITION_SCALE = 4.0f;
        // The tessellation the scripts cannot choose.
        constexpr int32_t ROUND_SEGMENTS = 100;

        using FBuildShape = CGeometry* (*)(const CEntity& entity, const SGeometryStyle& style);

        // The cylinder stands around axis 2. 100 stacks make 101 rings of 100 slices each.
        CGeometry* BuildCylinderShape(const CEntity& entity, const SGeometryStyle& style)
        {
            return BuildCylinder(style, entity.GetPropertyValueAsFloat("RADIUS"), entity.GetPropertyValueAsFloat("HEIGHT"),
                                 ROUND_SEGMENTS, ROUND_SEGMENTS, 2);
        }

        CGeometry* BuildSphereShape(const CEntity& entity, const SGeometryStyle& style)
        {
            return BuildSphere(style, entity.GetPropertyValueAsFloat("RADIUS"), ROUND_SEGMENTS, ROUND_SEGMENTS);
        }

        CGeometry* BuildTorusShape(const CEntity& entity, const SGeometryStyle& style)
        {
            return BuildTorus(style, entity.GetPropertyValueAsFloat("RADIUS"), entity.GetPropertyValueAsFloat("RING_RADIUS"),
                              ROUND_SEGMENTS, ROUND_SEGMENTS);
        }

        CGeometry* BuildOctahedronShape(const CEntity& entity, const SGeometryStyle& style)
        {
            return BuildOctahedron(style, entity.GetPropertyValueAsFloat("SIZE"));
        }

        // SIZE is read here as three floats, one per axis, while OCTAHEDRON reads the same key as
        // one float and QUAD as two.
        CGeometry* BuildCubeShape(const CEntity& entity, const SGeometryStyle& style)
        {
            const SFloat3 size = entity.GetPropertyValueAsFloat3("SIZE");
            return BuildCube(style, size.x, size.y, size.z);
        }

        // A six-pointed star of mean radius r swinging by 0.3 r, its tube 0.18 r thick.
        CGeometry* BuildStarTubeShape(const CEntity& entity, const SGeometryStyle& style)
        {
            // RADIUS 10 gives an amplitude of 3 and a tube radius of 1.8, so the tube is 3.6
            // across. The path has 128 segments and each ring 12.
            const float r = entity.GetPropertyValueAsFloat("RADIUS");
            return BuildStarTube(style, r, 0.3f * r, 6, 0.18f * r, 128, 12);
        }

        CGeometry* BuildQuadShape(const CEntity& entity, const SGeometryStyle& style)
        {
            // A single cell in plane 2, so the quad lies in the x-y plane and faces +z.
            const SFloat2 size = entity.GetPropertyValueAsFloat2("SIZE");
            return BuildGridGeometry(style, size.x, size.y, 1, 1, 2);
        }

        CGeometry* BuildTriangleShape(const CEntity& entity, const SGeometryStyle& style)
        {
            // Plane 5 is the x-y plane facing -z, the opposite way to QUAD, with its corners
            // listed in reverse.
            return BuildTriangle(style, entity.GetPropertyValueAsFloat("RADIUS"), 5);
        }

        // One TYPE word a script may use. Several words may share a shape id, as STARTUBE and
        // STAR_TUBE do. A row with a null builder needs its own branch in ReadGeometry, which
        // calls the pointer for every other shape.
        struct SGeometryType
        {
            const char* m_szType;
            int m_iShape;
            FBuildShape m_pfnBuild; // null: COMPLEX and TREE, read on their own
        };

        // clang-format off
        constexpr SGeometryType GEOMETRY_TYPES[] = {
            {"COMPLEX",       GEOMETRY_SHAPE_COMPLEX,    nullptr},
            {"TREE",          GEOMETRY_SHAPE_TREE,       nullptr},
            {"GEOMETRY_TREE", GEOMETRY_SHAPE_TREE,       nullptr},
            {"CYLINDER",      GEOMETRY_SHAPE_CYLINDER,   &BuildCylinderShape},
            {"SPHERE",        GEOMETRY_SHAPE_SPHERE,     &BuildSphereShape},
            {"TORUS",         GEOMETRY_SHAPE_TORUS,      &BuildTorusShape},
            {"OCTAHEDRON",    GEOMETRY_SHAPE_OCTAHEDRON, &BuildOctahedronShape},
            {"CUBE",          GEOMETRY_SHAPE_CUBE,       &BuildCubeShape},
            {"STARTUBE",      GEOMETRY_SHAPE_STAR_TUBE,  &BuildStarTubeShape},
            {"STAR_TUBE",     GEOMETRY_SHAPE_STAR_TUBE,  &BuildStarTubeShape},
            {"QUAD",          GEOMETRY_SHAPE_QUAD,       &BuildQuadShape},
            {"TRIANGLE",      GEOMETRY_SHAPE_TRIANGLE,   &BuildTriangleShape},
        };
        // clang-format on

        const SGeometryType* FindGeometryType(const std::string& strType)
        {
            for (const SGeometryType& type : GEOMETRY_TYPES)
                if (EqualsNoCase(strType, type.m_szType))
                    return &type;
            return nullptr;
        }

        // The first child of the category, ignoring case.
        const CEntity* FindChild(const CEntity& entity, const char* szCategory)
        {
            for (uint32_t i = 0; i < entity.GetChildEntityCount(); ++i)
            {
                const CEntity* pChild = entity.GetChildEntityAt(i);
                if (pChild != nullptr && EqualsNoCase(pChild->GetCategoryRef(), szCategory))
                    return pChild;
            }
            return nullptr;
        }

        // Polygon indices count the vertices added here, so a skipped child takes no index: with
        // Vertex, Other, Vertex the second Vertex is index 1. Reads desc.m_Style, which must be
        // filled beforehand.
        void ReadComplexVertices(const CEntity& entity, SGeometryDesc& desc)
        {
            const CEntity* pVertices = FindChild(entity, "Vertices");
            if (pVertices == nullptr)
                return;
            for (uint32_t i = 0; i < pVertices->GetChildEntityCount(); ++i)
            {
                const CEntity* pVertex = pVertices->GetChildEntityAt(i);
                if (pVertex == nullptr || !EqualsNoCase(pVertex->GetCategoryRef(), "Vertex"))
                    continue;
                // A written 0.5 becomes 2. The bounds grow from the scaled position.
                const SFloat3 position = pVertex->GetPropertyValueAsFloat3("Position");
                SGeometryVertex& vertex =
                    desc.AddVertex(position.x * COMPLEX_POSITION_SCALE, position.y * COMPLEX_POSITION_SCALE,
                                   position.z * COMPLEX_POSITION_SCALE, true);
                // Attributes the style does not ask for keep GEOMETRY_VALUE_NOT_GIVEN. The vertex
                // reference is used only until the next AddVertex, which may move the storage.
                if (desc.m_Style.m_bUV)
                    vertex.m_UV = pVertex->GetPropertyValueAsFloat2("UV");
                if (desc.m_Style.m_bNormal)
                {
                    const SFloat3 normal = pVertex->GetPropertyValueAsFloat3("Normal");
                    vertex.m_Normal = {normal.x, normal.y, normal.z};
                }
            }
        }

        // Each Polygon line lists its vertex indices and ends with one value
        // that is not an index.
        void ReadComplexPolygons(const CEntity& entity, SGeometryDesc& desc)
        {
            const CEntity* pPolygons = FindChild(entity, "Polygons");
            if (pPolygons == nullptr)
                return;
            for (int i = 0; i < pPolygons->GetPropertyCount(); ++i)
            {
                const CProperty* pProperty = pPolygons->GetProperty(i);
                if (pProperty == nullptr || !EqualsNoCase(pProperty->GetName(), "Polygon"))
                    continue;
                const std::vector<std::string> tokens = pProperty->GetValueTokens();
                // Added even when the line holds no index, so later polygons keep their place in
                // the index buffer.
                SGeometryPolygon& polygon = desc.AddPolygon();
                // Written as t + 1 < size because size is unsigned: size - 1 would wrap to a huge
                // count for an empty line. Tokens 0, 1, 2, 7 give the indices 0, 1, 2. A negative
                // number becomes a very large index, which the builder treats as past the
                // vertices.
                for (std::size_t t = 0; t + 1 < tokens.size(); ++t)
                    polygon.AddIndex(static_cast<uint32_t>(ParseInt(tokens[t])));
            }
        }

        // The vertex info has to be read first, since the vertex reader looks at the style to
        // decide whether to fetch UV and Normal.
        CGeometry* ReadComplex(const CEntity& entity, CAssetsManager* pManager)
        {
            SGeometryDesc desc;
            desc.m_strName = entity.GetName();
            ReadVertexInfo(&entity, desc.m_Style);
            ReadComplexVertices(entity, desc);
            ReadComplexPolygons(entity, desc);
            return BuildGeometryFromDesc(desc, pManager);
        }

        // The tree keeps owning its output; it is uploaded again and filed here
        // under this entity's name.
        CGeometry* FindTreeOutput(const CEntity& entity, CAssetsManager* pManager)
        {
            const std::string strTree = entity.GetPropertyValueAsString("TREE");
            CAsset* pTree = pManager != nullptr ? pManager->FindGeometryTree(strTree) : nullptr;
            // Gives null both for a null tree and for an asset that does not implement the
            // interface, so a missing manager, an unknown name, a wrong class and an unbuilt tree
            // all end in the one message below.
            const auto* pSource = dynamic_cast<const IGeometryTreeOutput*>(pTree);
            CGeometry* pOutput = pSource != nullptr ? pSource->GetOutput() : nullptr;
            if (pOutput == nullptr)
                SetLastMessage("Geometry %s: geometry tree %s has no output", entity.GetName().c_str(), strTree.c_str());
            return pOutput;
        }
    }

    // Sets the three flags and leaves style.m_Color as it came. A null entity or a missing
    // VERTEX_INFO child gives the defaults: UV on, diffuse and normal off.
    void ReadVertexInfo(const CEntity* pEntity, SGeometryStyle& style)
    {
        const CEntity* pInfo = pEntity != nullptr ? FindChild(*pEntity, "VERTEX_INFO") : nullptr;
        // The default applies key by key: a VERTEX_INFO with only NORMAL set to true gives normals
        // and UV, so a script has to switch UV off explicitly.
        const auto flag = [pInfo](const char* szKey, bool bAbsent) {
            return pInfo != nullptr && pInfo->HasProperty(szKey) ? pInfo->GetPropertyValueAsBool(szKey) : bAbsent;
        };
        style.m_bDiffuse = flag("DIFFUSE", false);
        style.m_bNormal = flag("NORMAL", false);
        style.m_bUV = flag("UV", true);
    }

    CGeometry* ReadGeometry(const CEntity* pEntity, CAssetsManager* pManager)
    {
        if (pEntity == nullptr)
            return nullptr;
        const std::string strType = pEntity->GetPropertyValueAsString("TYPE");
        const SGeometryType* pType = FindGeometryType(strType);
        if (pType == nullptr)
        {
            SetLastMessage("Geometry %s: unknown TYPE %s", pEntity->GetName().c_str(), strType.c_str());
            return nullptr;
        }

        CGeometry* pGeometry = nullptr;
        if (pType->m_iShape == GEOMETRY_SHAPE_COMPLEX)
        {
            // Filed and uploaded by the description builder.
            pGeometry = ReadComplex(*pEntity, pManager);
        }
        else
        {
            if (pType->m_iShape == GEOMETRY_SHAPE_TREE)
                pGeometry = FindTreeOutput(*pEntity, pManager);
            else
            {
                SGeometryStyle style;
                ReadVertexInfo(pEntity, style);
                // The pointer is not null here, as the rows without a builder are COMPLEX and
                // TREE, both handled above.
                pGeometry = pType->m_pfnBuild(*pEntity, style);
            }
            if (pGeometry == nullptr)
                return nullptr;
            // The shape builders fill CPU buffers only, so the upload has to happen here.
            pGeometry->UploadToGPU();
            if (pManager != nullptr)
                pManager->AddGeometry(pGeometry);
        }
        if (pGeometry == nullptr)
            return nullptr;
        // For a TREE entity this changes the tree's own output, since no copy was made.
        pGeometry->SetShape(pType->m_iShape);
        pGeometry->SetName(pEntity->GetName());
        return pGeometry;
    }

    // With a pak reader only strKey is used, without one only strLoosePath. The load result is not
    // checked here; a null root comes back as null from ReadGeometry.
    CGeometry* LoadGeometry(const std::string& strLoosePath, CAssetsManager* pManager, const std::string& strKey,
                            CPakReader* pPakReader)
    {
        SScriptDocument document;
        if (pPakReader != nullptr)
            document.LoadFromPak(pPakReader, strKey, GEOMETRY_CATEGORY);
        else
            document.LoadFromFile(strLoosePath, GEOMETRY_CATEGORY);
        return ReadGeometry(document.m_pRoot, pManager);
    }

    // Adapts ReadGeometry to the signature the asset reader table takes.
    CNamed* ReadGeometryAsset(const SAssetReadContext& context)
    {
        return ReadGeometry(context.m_pEntity, context.m_pAssetsManager);
    }

    // The reader is set only when this is called; no static initialiser does it.
    void RegisterGeometryReader()
    {
        SetAssetReader("GEOMETRY", &ReadGeometryAsset);
    }
}
