/*
 * Distorts a copy of a geometry's CPU vertices with concentric ripples and random noise. The work
 * runs one vertex at a time: each position goes through the displacement function, which depends
 * only on that position, the amount and the shared random sequence. The input geometry is left
 * unchanged, and only positions are rewritten in the copy.
 */
#include "Assets/kv_GeometryDeformers.h"

#include "Assets/kv_Geometry.h"
#include "Core/kv_Message.h"
#include "Core/kv_Random.h"
#include "Graphics/kv_IndexBuffer.h"
#include "Graphics/kv_VertexBuffer.h"

#include <cmath>

namespace Korvane
{
    namespace
    {
        constexpr const char* DEFORM_ALONG_NORMAL_NAME = "GEOMETRY_DEFORM_ALONG_NORMAL";
        constexpr int GEOMETRY_LAYOUT = 3;
        // Ripples per unit of distance from the y axis.
        constexpr float RIPPLE_FREQUENCY = 270.0f;

        // The square roots are taken in double precision, everything else in single.
        float Root(float fValue)
        {
            return static_cast<float>(std::sqrt(static_cast<double>(fValue)));
        }
    }

    CVector3<float> DisplaceAlongNormal(const CVector3<float>& position, float fAmount)
    {
        const float fLength = Root(position.x * position.x + position.y * position.y + position.z * position.z);
        // The direction from the origin, not the vertex normal.
        CVector3<float> direction = position;
        // At the origin the length is 0, so the division is skipped and the direction stays (0, 0,
        // 0), which gives no push instead of NaN.
        if (fLength != 0.0f)
            direction = {position.x / fLength, position.y / fLength, position.z / fLength};

        // Height is left out, so points on one vertical line share the same s and the ripples form
        // rings around the y axis.
        const float fAxisDistance = Root(position.x * position.x + position.z * position.z);
        const float s = std::sin(RIPPLE_FREQUENCY * fAxisDistance);
        // s enters twice, so the sign of the push is that of the amount. With amount 1 the point
        // (0.5, 0, 0) has s = sin(135 radians), about 0.088, and moves to x = 0.5078 before the
        // jitter.
        const float fPush = s * fAmount * s;
        CVector3<float> displaced = {position.x + direction.x * fPush, position.y + direction.y * fPush,
                                     position.z + direction.z * fPush};
        const float fJitter = s * s;
        // The draws run in x, y, z order, and changing that order changes the shape a given random
        // sequence produces.
        displaced.x += static_cast<float>(RandomInt(-2, 2)) * fJitter;
        displaced.y += static_cast<float>(RandomInt(-1, 1)) * fJitter;
        displaced.z += static_cast<float>(RandomInt(-2, 2)) * fJitter;
        return displaced;
    }

    CGeometry* DeformAlongNormal(const CGeometry* pInput, float fAmount)
    {
        if (pInput == nullptr || pInput->GetVertexBufferCPU() == nullptr)
        {
            SetLastMessage("Can't deform geometry %s: no CPU vertices", pInput != nullptr ? pInput->GetName().c_str() : "(none)");
            return nullptr;
        }
        auto* pGeometry = new CGeometry(GEOMETRY_LAYOUT, pInput->GetPrimitiveTopology());
        pGeometry->SetName(DEFORM_ALONG_NORMAL_NAME);
        CVertexBufferCPU* pVertices = pInput->CloneVertexBufferCPU();
        pGeometry->SetVertexBufferCPU(pVertices);
        // Without its indices an indexed shape would draw its vertices in
        // buffer order.
        if (pInput->HasIndexBufferCPU())
            pGeometry->SetIndexBufferCPU(pInput->CloneIndexBufferCPU());
        // Vertices that share a position get separate draws, so faces that do not share indices
        // can come apart along their edges.
        for (uint32_t i = 0; i < pVertices->GetVertexCount(); ++i)
            pVertices->SetPosition(i, DisplaceAlongNormal(pVertices->GetPosition(i), fAmount));
        return pGeometry;
    }
}
