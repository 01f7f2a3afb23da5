#pragma once

#include "Application/kv_EngineTool.h"

namespace Korvane
{
    // Shows the bones of skinned meshes when the skeleton-diagnostics switch
    // is on. Nothing in the player sets the switch.
    class CSkeletonDiagnosticTool : public CEngineTool
    {
    public:
        CSkeletonDiagnosticTool() = default;
        ~CSkeletonDiagnosticTool() override = default;

        void Initialize() override {}

        bool IsEnabled() const { return m_iEnabled != 0; }
        void SetEnabled(bool bEnabled) { m_iEnabled = bEnabled ? 1 : 0; }

    private:
        int m_iEnabled = 0;
    };

    // The one tool of the process, built before the program starts.
    CSkeletonDiagnosticTool& GetSkeletonDiagnosticTool();

    // The global switch the object update tests before it would draw a skinned
    // mesh's skeleton; off unless set.
    void SetSkeletonDiagnostics(bool bOn);
    bool IsSkeletonDiagnosticsOn();
}
