#pragma once

#include "Application/kv_EngineTool.h"

namespace Korvane
{
    class CGeometry;

    // Shows objects' transforms as axes when switched on. The player never
    // switches it on, and the axes are not drawn yet: their draw goes through
    // the technique-state runtime.
    class CTransformDiagnosticTool : public CEngineTool
    {
    public:
        CTransformDiagnosticTool() = default;
        ~CTransformDiagnosticTool() override = default;

        // Keeps nothing from an earlier device: the axes are made anew.
        void Initialize() override { m_pAxes = nullptr; }

        bool IsEnabled() const { return m_iEnabled != 0; }
        void SetEnabled(bool bEnabled) { m_iEnabled = bEnabled ? 1 : 0; }
        int GetObjectIndex() const { return m_iObjectIndex; }
        void SetObjectIndex(int iIndex) { m_iObjectIndex = iIndex; }
        const CGeometry* GetAxes() const { return m_pAxes; }
        void SetAxes(const CGeometry* pAxes) { m_pAxes = pAxes; }

    private:
        int m_iEnabled = 0;
        int m_iObjectIndex = 0;
        const CGeometry* m_pAxes = nullptr; // not owned
    };

    // The one tool of the process, built before the program starts.
    CTransformDiagnosticTool& GetTransformDiagnosticTool();
}
