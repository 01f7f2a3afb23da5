#pragma once

#include <cstdint>

namespace Korvane
{
    class CGeometry;
    class CGraphicsDevice;

    // The three ways a geometry's GPU buffers are drawn. Each sets the
    // geometry's topology and binds its vertex buffer at input slot 0; a
    // geometry without a GPU vertex buffer draws nothing.

    // All vertices, unindexed. A geometry that has a GPU index buffer is drawn
    // indexed instead (all its indices), since its vertices are not in order.
    void DrawGeometry(CGraphicsDevice& device, const CGeometry& geometry);
    // The indices [first, first + count) that the GPU index buffer really
    // holds (ClampIndexRange); nothing without an index buffer or when no index
    // of the range is there.
    void DrawGeometryIndexed(CGraphicsDevice& device, const CGeometry& geometry, uint32_t uiFirstIndex, uint32_t uiIndexCount, int32_t iBaseVertex);
    // The whole geometry n times; the per-instance data must already be bound.
    void DrawGeometryInstanced(CGraphicsDevice& device, const CGeometry& geometry, uint32_t uiInstanceCount);
}
