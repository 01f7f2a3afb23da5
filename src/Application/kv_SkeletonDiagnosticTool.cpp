#include "Application/kv_SkeletonDiagnosticTool.h"

namespace Korvane
{
    namespace
    {
        // Built before the program starts and gone at exit.
        CSkeletonDiagnosticTool g_SkeletonDiagnosticTool;
        bool g_bSkeletonDiagnostics = false;
    }

    CSkeletonDiagnosticTool& GetSkeletonDiagnosticTool()
    {
        return g_SkeletonDiagnosticTool;
    }

    void SetSkeletonDiagnostics(bool bOn)
    {
        g_bSkeletonDiagnostics = bOn;
    }

    bool IsSkeletonDiagnosticsOn()
    {
        return g_bSkeletonDiagnostics;
    }
}
