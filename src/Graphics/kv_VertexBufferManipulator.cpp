/*
 * Supplies the fallbacks for vertex operations that a format has no element for, and the factory
 * that turns a format code into a manipulator. CVertexBufferManipulatorFormat overrides most
 * accessors and calls back into the versions here when its layout lacks the element. Those
 * fallbacks hand a prefix to ReportUnsupported, which completes the message with the name of the
 * concrete format.
 */
#include "Graphics/kv_VertexBufferManipulator.h"

#include "Core/kv_Message.h"

namespace Korvane
{
    void CVertexBufferManipulator::ReportUnsupported(const char* szOperationPrefix) const
    {
        // GetFormatName is virtual, so this base-class code still names the concrete format. The
        // prefix has to end in a space: GetUV on XYZ records "GetUV() IS UNSUPPORTED AT XYZ VERTEX
        // FORMAT".
        SetLastMessage("%s%s VERTEX FORMAT", szOperationPrefix, GetFormatName());
    }

    void CVertexBufferManipulator::SetPosition(uint32_t, const CVector3<float>&)
    {
        ReportUnsupported("SetPosition() IS UNSUPPORTED AT ");
    }

    void CVertexBufferManipulator::SetPositionXYZ(uint32_t, float, float, float)
    {
        // Same text as in SetPosition, so the message does not tell which of the two setters was
        // called.
        ReportUnsupported("SetPosition() IS UNSUPPORTED AT ");
    }

    CVector3<float> CVertexBufferManipulator::GetPosition(uint32_t) const
    {
        ReportUnsupported("GetPosition() IS UNSUPPORTED AT ");
        return {};
    }

    void CVertexBufferManipulator::SetDiffuse(uint32_t, uint32_t)
    {
        ReportUnsupported("SetDiffuse() IS UNSUPPORTED AT ");
    }

    // Records no message, so the last one stays as it was.
    void CVertexBufferManipulator::SetDiffuseColor(uint32_t, const CColor&)
    {
    }

    uint32_t CVertexBufferManipulator::GetDiffuse(uint32_t) const
    {
        ReportUnsupported("GetDiffuse() IS UNSUPPORTED AT ");
        return 0;
    }

    void CVertexBufferManipulator::SetNormal(uint32_t, const CVector3<float>&)
    {
        ReportUnsupported("SetNormal() IS UNSUPPORTED AT ");
    }

    void CVertexBufferManipulator::SetNormalXYZ(uint32_t, float, float, float)
    {
        ReportUnsupported("SetNormal() IS UNSUPPORTED AT ");
    }

    CVector3<float> CVertexBufferManipulator::GetNormal(uint32_t) const
    {
        ReportUnsupported("GetNormal() IS UNSUPPORTED AT ");
        return {};
    }

    void CVertexBufferManipulator::SetUV(uint32_t, const SFloat2&, uint32_t)
    {
        ReportUnsupported("SetUV() IS UNSUPPORTED AT ");
    }

    void CVertexBufferManipulator::SetUVComponents(uint32_t, float, float, uint32_t)
    {
        ReportUnsupported("SetUV() IS UNSUPPORTED AT ");
    }

    SFloat2 CVertexBufferManipulator::GetUV(uint32_t, uint32_t) const
    {
        ReportUnsupported("GetUV() IS UNSUPPORTED AT ");
        return {};
    }

    // Turns a run-time code into a compile-time template argument, so a new format needs a case
    // here as well as its layout row. The caller owns the result and must attach memory before
    // using it. Codes in the gaps of the enum, such as 7 or 12, give null.
    CVertexBufferManipulator* CreateVertexBufferManipulator(int iFormat)
    {
        switch (iFormat)
        {
        case VERTEX_FORMAT_XYZ: return new CVertexBufferManipulator_XYZ();
        case VERTEX_FORMAT_XYZ_DIF: return new CVertexBufferManipulator_XYZ_DIF();
        case VERTEX_FORMAT_XYZ_NOR: return new CVertexBufferManipulator_XYZ_NOR();
        case VERTEX_FORMAT_XYZ_NOR_DIF: return new CVertexBufferManipulator_XYZ_NOR_DIF();
        case VERTEX_FORMAT_XYZ_TEX1: return new CVertexBufferManipulator_XYZ_TEX1();
        case VERTEX_FORMAT_XYZ_TEX2: return new CVertexBufferManipulator_XYZ_TEX2();
        case VERTEX_FORMAT_XYZ_DIF_TEX1: return new CVertexBufferManipulator_XYZ_DIF_TEX1();
        case VERTEX_FORMAT_XYZ_DIF_TEX2: return new CVertexBufferManipulator_XYZ_DIF_TEX2();
        case VERTEX_FORMAT_XYZ_NOR_TEX1: return new CVertexBufferManipulator_XYZ_NOR_TEX1();
        case VERTEX_FORMAT_XYZ_NOR_DIF_TEX1: return new CVertexBufferManipulator_XYZ_NOR_DIF_TEX1();
        default: return nullptr;
        }
    }
}
