#pragma once

#include "Graphics/kv_RenderGraphResourceManager.h"

#include <cstdint>
#include <string>

namespace Korvane
{
    // Where the frames of a show go, as the frame-rate benchmark reads them: per
    // sequence section, the frames presented, their rate and the surface work
    // each one did; and the steps of start-up with the time each took, up to
    // the first presented frame. Collected on every run (a few additions per
    // frame); written at shutdown only when the environment variable
    // KV_FRAME_REPORT is set.
    class CFrameReport
    {
    public:
        static constexpr uint32_t MAX_SECTIONS = 16;
        static constexpr uint32_t MAX_STEPS = 40;

        struct SSection
        {
            std::string m_strName;
            uint32_t m_uiFrames = 0;
            double m_dSeconds = 0.0; // present to present, the frames of this section
            SFrameWork m_Work;      // summed over the frames
        };
        struct SStep
        {
            const char* m_szName = nullptr; // a literal
            double m_dSeconds = 0.0;
            uint32_t m_uiCount = 0;
        };

        // The performance-counter reading at the program's entry; the time
        // start-up figures count from. dBeforeEntry: seconds the process ran
        // before it (the loader's), when the platform can tell.
        void SetLaunch(int64_t iCounter, double dBeforeEntry);
        // Adds the seconds since iStartCounter to the named step (a literal).
        void AddStep(const char* szName, int64_t iStartCounter);
        // One presented frame: its section (null or empty for none), the work
        // the render graph counted and the counter reading at its present.
        void AddFrame(const char* szSection, const SFrameWork& work, int64_t iPresentCounter);

        uint32_t GetSectionCount() const { return m_uiSections; }
        const SSection& GetSection(uint32_t uiIndex) const { return m_Sections[uiIndex]; }
        uint32_t GetStepCount() const { return m_uiSteps; }
        const SStep& GetStep(uint32_t uiIndex) const { return m_Steps[uiIndex]; }
        // Seconds from the entry to the first present; negative before it.
        double GetSecondsToFirstFrame() const;
        double GetSecondsBeforeEntry() const { return m_dBeforeEntry; }

        // The report's lines through the message path.
        void Write() const;

    private:
        SSection* FindSection(const char* szSection);

        SSection m_Sections[MAX_SECTIONS];
        uint32_t m_uiSections = 0;
        const char* m_szLastSection = nullptr;
        SSection* m_pLastSection = nullptr;
        SStep m_Steps[MAX_STEPS];
        uint32_t m_uiSteps = 0;
        int64_t m_iLaunch = 0;
        double m_dBeforeEntry = 0.0;
        int64_t m_iFirstPresent = 0;
        int64_t m_iLastPresent = 0;
        bool m_bPresented = false;
    };

    // The process's one report.
    CFrameReport& GetFrameReport();
    // True when KV_FRAME_REPORT is set in the environment.
    bool IsFrameReportWanted();

    // Times one start-up step from its construction to its destruction.
    class CStartupStep
    {
    public:
        explicit CStartupStep(const char* szName);
        ~CStartupStep();
        CStartupStep(const CStartupStep&) = delete;
        CStartupStep& operator=(const CStartupStep&) = delete;

    private:
        const char* m_szName;
        int64_t m_iStart;
    };
}
