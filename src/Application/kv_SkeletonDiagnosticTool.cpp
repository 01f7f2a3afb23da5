/*
 * Records skinned-mesh renderers in one static tool, beside a separate global switch.
 * DrawSkeletonDiagnostics does not test that switch, so its caller has to.
 */
#include "Application/kv_SkeletonDiagnosticTool.h"

namespace Korvane
{
    namespace
    {
        // Built before the program starts and gone at exit.
        CSkeletonDiagnosticTool g_SkeletonDiagnosticTool;
        // Independent of the tool's own enabled value: setting one leaves the other unchanged.
        bool g_bSkeletonDiagnostics = false;
    }

    void CSkeletonDiagnosticTool::ShowSkeleton(const CSkinnedMeshRenderer& renderer)
    {
        // Counts calls, not distinct renderers: the same one handed over twice adds 2.
        ++m_uiShownCount;
        m_pLastShown = &renderer;
    }

    void CSkeletonDiagnosticTool::ResetShown()
    {
        m_uiShownCount = 0;
        m_pLastShown = nullptr;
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

    void DrawSkeletonDiagnostics(const CSkinnedMeshRenderer& renderer)
    {
        g_SkeletonDiagnosticTool.ShowSkeleton(renderer);
    }
}
