/*
 * Turns a geometry's GPU buffers into device calls: topology and vertices are bound first, then
 * the indices if there are any, then the device is notified and the draw is issued. The functions
 * keep no state of their own, and what they bind stays bound on the device afterwards.
 */
#include "Graphics/kv_GraphicsGeometryRuntime.h"

#include "Assets/kv_Geometry.h"
#include "Graphics/kv_GraphicsDevice.h"
#include "Graphics/kv_IndexBuffer.h"
#include "Graphics/kv_VertexBuffer.h"

namespace Korvane
{
    namespace
    {
        // Topology and vertex buffer; false when there is nothing to draw.
        bool BindVertices(CGraphicsDevice& device, const CGeometry& geometry)
        {
            CVertexBufferGPU* pVertices = geometry.GetVertexBufferGPU();
            if (pVertices == nullptr)
                return false;
            device.SetPrimitiveTopology(geometry.GetPrimitiveTopology());
            device.SetVertexBuffer(pVertices, 0);
            return true;
        }
    }

    void DrawGeometry(CGraphicsDevice& device, const CGeometry& geometry)
    {
        if (CIndexBufferGPU* pIndices = geometry.GetIndexBufferGPU())
        {
            DrawGeometryIndexed(device, geometry, 0, pIndices->GetIndexCount(), 0);
            // Returns even if the indexed path drew nothing, so an empty index buffer never falls
            // back to an unindexed draw.
            return;
        }
        if (!BindVertices(device, geometry))
            return;
        device.NotifyDraw();
        device.Draw(geometry.GetVertexBufferGPU()->GetVertexCount(), 0);
    }

    void DrawGeometryIndexed(CGraphicsDevice& device, const CGeometry& geometry, uint32_t uiFirstIndex, uint32_t uiIndexCount, int32_t iBaseVertex)
    {
        CIndexBufferGPU* pIndices = geometry.GetIndexBufferGPU();
        if (pIndices == nullptr)
            return;
        const SIndexRange range = geometry.ClampIndexRange(uiFirstIndex, uiIndexCount);
        // The range is tested before binding, so an empty one leaves the device's state untouched.
        // With 36 indices, a request for 12 from index 30 is cut to the 6 that exist.
        if (range.m_uiCount == 0 || !BindVertices(device, geometry))
            return;
        device.SetIndexBuffer(pIndices);
        device.NotifyDraw();
        device.DrawIndexed(range.m_uiCount, range.m_uiFirst, iBaseVertex);
    }

    void DrawGeometryInstanced(CGraphicsDevice& device, const CGeometry& geometry, uint32_t uiInstanceCount)
    {
        if (!BindVertices(device, geometry))
            return;
        if (CIndexBufferGPU* pIndices = geometry.GetIndexBufferGPU())
        {
            device.SetIndexBuffer(pIndices);
            device.NotifyDraw();
            device.DrawIndexedInstanced(pIndices->GetIndexCount(), uiInstanceCount, 0, 0, 0);
            return;
        }
        // BindVertices returned true, so the vertex buffer read below is not null.
        device.NotifyDraw();
        device.DrawInstanced(geometry.GetVertexBufferGPU()->GetVertexCount(), uiInstanceCount, 0, 0);
    }
}
