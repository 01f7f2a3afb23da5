/*
 * Implements tree nodes that each build and own one geometry. Generators pass their shape's
 * dimensions and the style from their own description to a builder, while the deformer takes its
 * first child's finished output as its input. Builds do not descend the tree, so a child has to be
 * built before the deformer above it. A build drops the old output first, so a failed one leaves
 * the node empty.
 */
#include "Assets/kv_GeometryNode.h"

#include "Assets/kv_Geometry.h"
#include "Assets/kv_GeometryBuilders.h"
#include "Assets/kv_GeometryDeformers.h"
#include "Assets/kv_MengerSponge.h"
#include "Core/kv_Message.h"

namespace Korvane
{
    namespace
    {
        // The tessellation of the round generators, which scripts cannot choose.
        constexpr int32_t ROUND_SEGMENTS = 100;
        constexpr int32_t CYLINDER_AXIS = 2;
        constexpr float DEFORM_AMOUNT = 1.0f;

        // Polygons own their nested polygons, so a description is copied
        // member by member.
        void CopyPolygon(const SGeometryPolygon& from, SGeometryPolygon& to)
        {
            to.m_iGroup = from.m_iGroup;
            to.m_Indices = from.m_Indices;
            to.m_SubPolygons.clear();
            for (const std::unique_ptr<SGeometryPolygon>& pSub : from.m_SubPolygons)
            {
                auto pCopy = std::make_unique<SGeometryPolygon>();
                // A null nested polygon becomes an empty one in the copy, so the positions of its
                // siblings stay the same.
                if (pSub != nullptr)
                    CopyPolygon(*pSub, *pCopy);
                to.m_SubPolygons.push_back(std::move(pCopy));
            }
        }

        void CopyDesc(const SGeometryDesc& from, SGeometryDesc& to)
        {
            to.m_strName = from.m_strName;
            to.m_iTopology = from.m_iTopology;
            to.m_Style = from.m_Style;
            to.m_Bounds = from.m_Bounds;
            to.m_Vertices = from.m_Vertices;
            to.m_Polygons.clear();
            // The targets are default-constructed first because the unique_ptr members rule out
            // assigning the polygon vector directly.
            to.m_Polygons.resize(from.m_Polygons.size());
            for (std::size_t i = 0; i < from.m_Polygons.size(); ++i)
                CopyPolygon(from.m_Polygons[i], to.m_Polygons[i]);
        }
    }

    // The node works from its own deep copy, so later changes to the caller's description do not
    // reach it.
    CGeometryNode::CGeometryNode(const SGeometryDesc& desc, int iNodeClass) : m_iNodeClass(iNodeClass)
    {
        CopyDesc(desc, m_Desc);
    }

    // Defined here, where CGeometry is a complete type, because the unique_ptr member has to
    // delete it and the header only declares it.
    CGeometryNode::~CGeometryNode() = default;

    // The node takes ownership and the returned pointer is only borrowed, so callers must not
    // delete it. The name replaces the one the builder gave.
    CGeometry* CGeometryNode::SetOutput(CGeometry* pOutput, const char* szName)
    {
        m_pOutput.reset(pOutput);
        if (pOutput != nullptr)
            pOutput->SetName(szName);
        return pOutput;
    }

    void CGeometryNodeGeneratorCube::SetSize(float fSizeX, float fSizeY, float fSizeZ)
    {
        m_Box.m_Min = {-fSizeX / 2.0f, -fSizeY / 2.0f, -fSizeZ / 2.0f};
        m_Box.m_Max = {fSizeX / 2.0f, fSizeY / 2.0f, fSizeZ / 2.0f};
    }

    CGeometry* CGeometryNodeGeneratorCube::Build()
    {
        // This frees the geometry of the last Build, so pointers obtained from it are invalid from
        // here on, even if the new build fails.
        DeleteOutput();
        // Only the x extent sizes the sponge, which spans -size to +size.
        return SetOutput(BuildMengerSponge(m_Desc.m_Style, m_Box.m_Max.x - m_Box.m_Min.x), "CGeometryNodeGeneratorCube");
    }

    CGeometry* CGeometryNodeGeneratorCylinder::Build()
    {
        DeleteOutput();
        // The fixed 100 slices and 100 stacks are well above the builder's minimum of 2, so a null
        // result does not come from too few segments.
        return SetOutput(BuildCylinder(m_Desc.m_Style, m_Cylinder.m_Radius, m_Cylinder.m_Height, ROUND_SEGMENTS,
                                       ROUND_SEGMENTS, CYLINDER_AXIS),
                         "CGeometryNodeGeneratorCylinder");
    }

    CGeometry* CGeometryNodeGeneratorSphere::Build()
    {
        DeleteOutput();
        return SetOutput(BuildSphere(m_Desc.m_Style, m_Sphere.m_Radius, ROUND_SEGMENTS, ROUND_SEGMENTS),
                         "CGeometryNodeGeneratorSphere");
    }

    CGeometry* CGeometryNodeGeneratorTorus::Build()
    {
        DeleteOutput();
        return SetOutput(BuildTorus(m_Desc.m_Style, m_Torus.m_Radius, m_Torus.m_RingRadius, ROUND_SEGMENTS, ROUND_SEGMENTS),
                         "CGeometryNodeGeneratorTorus");
    }

    CGeometry* CGeometryNodeDeformer::GetFirstInput() const
    {
        if (m_Children.GetCount() == 0)
            return nullptr;
        // The cast gives null for a child that is not a geometry node. Children after the first
        // are ignored.
        const auto* pChild = dynamic_cast<const CGeometryNode*>(m_Children.Get(0));
        return pChild != nullptr ? pChild->GetOutput() : nullptr;
    }

    CGeometry* CGeometryNodeDeformerAlongNormal::Build()
    {
        // Only this node's own output goes; the child still owns the input read below.
        DeleteOutput();
        const CGeometry* pInput = GetFirstInput();
        if (pInput == nullptr)
        {
            SetLastMessage("Geometry node %s: nothing to deform (no child, or a child without geometry)", GetName().c_str());
            return nullptr;
        }
        // The deformer works on a copy, so ripples do not pile up when Build runs again, though
        // new random draws change the jitter. A null result, as for a child without CPU vertices,
        // is stored as no output.
        return SetOutput(DeformAlongNormal(pInput, DEFORM_AMOUNT), "CGeometryNodeDeformerAlongNormal");
    }
}
