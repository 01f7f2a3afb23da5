#pragma once

#include "Assets/kv_Asset.h"
#include "Assets/kv_GeometryDesc.h"

#include <cstdint>

namespace Korvane
{
    class CGraphicsDevice;
    class CIndexBufferCPU;
    class CIndexBufferGPU;
    class CVertexBufferCPU;
    class CVertexBufferGPU;

    // What a GEOMETRY script or builder made the geometry from.
    enum EGeometryShape : int
    {
        GEOMETRY_SHAPE_NONE = 0,
        GEOMETRY_SHAPE_TREE = 1,
        GEOMETRY_SHAPE_CYLINDER = 2,
        GEOMETRY_SHAPE_SPHERE = 3,
        GEOMETRY_SHAPE_TORUS = 4,
        GEOMETRY_SHAPE_OCTAHEDRON = 5,
        GEOMETRY_SHAPE_CUBE = 6,
        GEOMETRY_SHAPE_STAR_TUBE = 7,
        GEOMETRY_SHAPE_QUAD = 8,
        GEOMETRY_SHAPE_TRIANGLE = 9,
        GEOMETRY_SHAPE_COMPLEX = 10,
    };

    // A run of indices to draw.
    struct SIndexRange
    {
        uint32_t m_uiFirst = 0;
        uint32_t m_uiCount = 0;

        bool operator==(const SIndexRange&) const = default;
    };

    // The part of [first, first + count) that lies inside an index buffer of
    // the given size: scripts give counts (99999 when absent) and offsets that
    // nothing else checks.
    SIndexRange ClampIndexRange(uint32_t uiIndexCount, uint32_t uiFirst, uint32_t uiCount);

    // A drawable shape: CPU vertices and, optionally, indices, with their GPU
    // copies. The CPU buffers are owned and stay after the upload (deformers
    // and clones read them); the GPU buffers belong to the device.
    class CGeometry : public CAsset
    {
    public:
        // The layout code is kept for the record; nothing reads it.
        explicit CGeometry(int iVertexLayout, int iTopology = 4 /* triangle list */);
        ~CGeometry() override;

        CGeometry(const CGeometry&) = delete;
        CGeometry& operator=(const CGeometry&) = delete;

        SGeometryDesc& GetDesc() { return m_Desc; }
        const SGeometryDesc& GetDesc() const { return m_Desc; }
        int GetVertexLayout() const { return m_iVertexLayout; }
        int GetPrimitiveTopology() const { return m_Desc.m_iTopology; }
        // One of the engine's full-screen quads: a pass drawn over it covers the
        // viewport (their vertex shaders place the corners on the viewport's).
        bool IsFullScreenQuad() const { return m_bFullScreenQuad; }
        void SetFullScreenQuad(bool bFullScreenQuad) { m_bFullScreenQuad = bFullScreenQuad; }
        int GetShape() const { return m_iShape; }
        void SetShape(int iShape) { m_iShape = iShape; }

        CVertexBufferCPU* GetVertexBufferCPU() const { return m_pVertexBufferCPU; }
        CVertexBufferGPU* GetVertexBufferGPU() const { return m_pVertexBufferGPU; }
        CIndexBufferCPU* GetIndexBufferCPU() const { return m_pIndexBufferCPU; }
        CIndexBufferGPU* GetIndexBufferGPU() const { return m_pIndexBufferGPU; }
        bool HasIndexBufferCPU() const { return m_pIndexBufferCPU != nullptr; }
        bool HasIndexBufferGPU() const { return m_pIndexBufferGPU != nullptr; }

        // The CPU setters take ownership and delete the buffer they replace; the
        // GPU setters only store the pointer.
        void SetVertexBufferCPU(CVertexBufferCPU* pBuffer);
        void SetIndexBufferCPU(CIndexBufferCPU* pBuffer);
        void SetVertexBufferGPU(CVertexBufferGPU* pBuffer) { m_pVertexBufferGPU = pBuffer; }
        void SetIndexBufferGPU(CIndexBufferGPU* pBuffer) { m_pIndexBufferGPU = pBuffer; }

        // Independent copies of the CPU buffers (null without one); the caller
        // owns them.
        CVertexBufferCPU* CloneVertexBufferCPU() const;
        CIndexBufferCPU* CloneIndexBufferCPU() const;

        // Copies the CPU buffers into new GPU buffers of the device (the
        // vertices named after the geometry, the indices after the CPU index
        // buffer). A buffer that cannot be made or mapped is not taken and the
        // one held before stays; false then, or without a device or vertices.
        bool UploadToGPU();
        bool UploadToGPU(CGraphicsDevice* pDevice);

        // The indices of [first, first + count) that the GPU index buffer
        // holds; empty without one. Indexed draws of surfaces go through this.
        SIndexRange ClampIndexRange(uint32_t uiFirst, uint32_t uiCount) const;

    private:
        SGeometryDesc m_Desc;
        int m_iVertexLayout;
        int m_iShape = GEOMETRY_SHAPE_NONE;
        CVertexBufferCPU* m_pVertexBufferCPU = nullptr;
        CVertexBufferGPU* m_pVertexBufferGPU = nullptr; // the device's
        CIndexBufferCPU* m_pIndexBufferCPU = nullptr;
        CIndexBufferGPU* m_pIndexBufferGPU = nullptr; // the device's
        bool m_bFullScreenQuad = false;
    };

    // What a geometry tree offers the assets around it: the geometry its root
    // node made, which the tree owns (null while it has none). The GEOMETRY
    // reader files such outputs and the asset manager leaves them to their tree.
    class IGeometryTreeOutput
    {
    public:
        virtual ~IGeometryTreeOutput() = default;
        virtual CGeometry* GetOutput() const = 0;
    };
}
