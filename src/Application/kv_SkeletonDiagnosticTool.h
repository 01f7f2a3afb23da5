#pragma once

#include "Application/kv_EngineTool.h"

#include <cstdint>

namespace Korvane
{
    class CSkinnedMeshRenderer;

    // Looks at the skeletons of skinned meshes when the skeleton-diagnostics
    // switch is on. Nothing in the player sets the switch, and the tool draws
    // nothing of its own: it keeps which skeletons the traversals handed it,
    // for a debugger to read.
    class CSkeletonDiagnosticTool : public CEngineTool
    {
    public:
        CSkeletonDiagnosticTool() = default;
        ~CSkeletonDiagnosticTool() override = default;

        void Initialize() override {}

        bool IsEnabled() const { return m_iEnabled != 0; }
        void SetEnabled(bool bEnabled) { m_iEnabled = bEnabled ? 1 : 0; }

        void ShowSkeleton(const CSkinnedMeshRenderer& renderer);
        // The renderers handed over since the last reset, and the last of them.
        uint32_t GetShownCount() const { return m_uiShownCount; }
        const CSkinnedMeshRenderer* GetLastShown() const { return m_pLastShown; }
        void ResetShown();

    private:
        int m_iEnabled = 0;
        uint32_t m_uiShownCount = 0;
        const CSkinnedMeshRenderer* m_pLastShown = nullptr; // not owned; only compared
    };

    // The one tool of the process, built before the program starts.
    CSkeletonDiagnosticTool& GetSkeletonDiagnosticTool();

    // The global switch the object render traversal tests before it hands a
    // skinned mesh's skeleton to the pass below; off unless set.
    void SetSkeletonDiagnostics(bool bOn);
    bool IsSkeletonDiagnosticsOn();

    // The skeleton diagnostics pass for one renderer that has a skeleton.
    void DrawSkeletonDiagnostics(const CSkinnedMeshRenderer& renderer);
}
