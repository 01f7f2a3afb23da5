#pragma once

#include "Assets/kv_GeometryDesc.h"
#include "Core/kv_Primitive.h"
#include "Core/kv_Tree.h"

#include <memory>

namespace Korvane
{
    class CGeometry;

    // One node of a geometry tree. It keeps a copy of the description the
    // tree's reader hands to every node (its style picks the vertex format)
    // and owns the geometry its last Build made. Children are linked by the
    // tree and not owned.
    class CGeometryNode : public CTreeNode
    {
    public:
        enum ENodeClass : int
        {
            NODE_CLASS_GENERATOR = 0,
            NODE_CLASS_DEFORMER = 1,
        };

        CGeometryNode(const SGeometryDesc& desc, int iNodeClass);
        ~CGeometryNode() override;

        CGeometryNode(const CGeometryNode&) = delete;
        CGeometryNode& operator=(const CGeometryNode&) = delete;

        // The geometry of the last Build, or null.
        virtual CGeometry* GetOutput() const { return m_pOutput.get(); }
        virtual CGeometry* GetGeometry() const { return m_pOutput.get(); }
        // Deletes the previous output and makes the new one (null when it
        // cannot be made), which it also returns.
        virtual CGeometry* Build() = 0;

        const SGeometryDesc& GetDesc() const { return m_Desc; }
        int GetNodeClass() const { return m_iNodeClass; }
        void DeleteOutput() { m_pOutput.reset(); }

    protected:
        // Keeps the new output (possibly null) under the node class's name.
        CGeometry* SetOutput(CGeometry* pOutput, const char* szName);

        SGeometryDesc m_Desc;
        int m_iNodeClass;

    private:
        std::unique_ptr<CGeometry> m_pOutput;
    };

    class CGeometryNodeGenerator : public CGeometryNode
    {
    public:
        enum EGeneratorKind : int
        {
            GENERATOR_CUBE = 0,
            GENERATOR_CYLINDER = 1,
            GENERATOR_SPHERE = 2,
            GENERATOR_TORUS = 3,
        };

        CGeometryNodeGenerator(const SGeometryDesc& desc, int iGeneratorKind)
            : CGeometryNode(desc, NODE_CLASS_GENERATOR), m_iGeneratorKind(iGeneratorKind)
        {
        }

        int GetGeneratorKind() const { return m_iGeneratorKind; }

    protected:
        int m_iGeneratorKind;
    };

    // A Menger sponge as wide as the box is along x.
    class CGeometryNodeGeneratorCube : public CGeometryNodeGenerator
    {
    public:
        explicit CGeometryNodeGeneratorCube(const SGeometryDesc& desc) : CGeometryNodeGenerator(desc, GENERATOR_CUBE) {}

        // The box from -size / 2 to size / 2 on each axis.
        void SetSize(float fSizeX, float fSizeY, float fSizeZ);
        const CBox<float>& GetBox() const { return m_Box; }
        CGeometry* Build() override;

    private:
        CBox<float> m_Box;
    };

    class CGeometryNodeGeneratorCylinder : public CGeometryNodeGenerator
    {
    public:
        explicit CGeometryNodeGeneratorCylinder(const SGeometryDesc& desc) : CGeometryNodeGenerator(desc, GENERATOR_CYLINDER) {}

        void SetRadius(float fRadius) { m_Cylinder.SetRadius(fRadius); }
        void SetHeight(float fHeight) { m_Cylinder.m_Height = fHeight; }
        const CCylinder<float>& GetCylinder() const { return m_Cylinder; }
        CGeometry* Build() override;

    private:
        CCylinder<float> m_Cylinder;
    };

    class CGeometryNodeGeneratorSphere : public CGeometryNodeGenerator
    {
    public:
        explicit CGeometryNodeGeneratorSphere(const SGeometryDesc& desc) : CGeometryNodeGenerator(desc, GENERATOR_SPHERE) {}

        void SetRadius(float fRadius) { m_Sphere.SetRadius(fRadius); }
        const CSphere<float>& GetSphere() const { return m_Sphere; }
        CGeometry* Build() override;

    private:
        CSphere<float> m_Sphere;
    };

    class CGeometryNodeGeneratorTorus : public CGeometryNodeGenerator
    {
    public:
        explicit CGeometryNodeGeneratorTorus(const SGeometryDesc& desc) : CGeometryNodeGenerator(desc, GENERATOR_TORUS) {}

        void SetRadius(float fRadius) { m_Torus.m_Radius = fRadius; }
        void SetRingRadius(float fRingRadius) { m_Torus.m_RingRadius = fRingRadius; }
        const CTorus<float>& GetTorus() const { return m_Torus; }
        CGeometry* Build() override;

    private:
        CTorus<float> m_Torus;
    };

    class CGeometryNodeDeformer : public CGeometryNode
    {
    public:
        explicit CGeometryNodeDeformer(const SGeometryDesc& desc) : CGeometryNode(desc, NODE_CLASS_DEFORMER) {}

        // The output of the first child, or null without a child or output.
        CGeometry* GetFirstInput() const;
    };

    // Ripples its first child's geometry outwards (DeformAlongNormal, amount 1).
    class CGeometryNodeDeformerAlongNormal : public CGeometryNodeDeformer
    {
    public:
        explicit CGeometryNodeDeformerAlongNormal(const SGeometryDesc& desc) : CGeometryNodeDeformer(desc) {}

        CGeometry* Build() override;
    };
}
