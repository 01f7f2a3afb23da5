/*
 * Gathers frame and start-up timings in fixed arrays and turns them into message lines on request.
 * Each presented frame goes through AddFrame, which finds its section and charges it the time
 * since the previous present. CStartupStep objects feed AddStep through the shared report.
 * SetLaunch has to supply the entry reading before the time to the first frame means anything.
 * Averages and rates are worked out only in Write, so collecting stays cheap.
 */
#include "Application/kv_FrameReport.h"

#include "Application/kv_PerformanceCounter.h"
#include "Core/kv_Message.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Korvane
{
    namespace
    {
        // Subtracts as integers before converting, so large counter readings lose no precision. At
        // 10,000,000 counts per second, a difference of 250,000 gives 0.025 s.
        double SecondsBetween(int64_t iFrom, int64_t iTo)
        {
            return static_cast<double>(iTo - iFrom) / static_cast<double>(ReadPerformanceFrequency());
        }

        void Add(SFrameWork& sum, const SFrameWork& work)
        {
            sum.m_uiColorClears += work.m_uiColorClears;
            sum.m_uiDepthClears += work.m_uiDepthClears;
            sum.m_uiDraws += work.m_uiDraws;
            sum.m_uiFullScreenPasses += work.m_uiFullScreenPasses;
        }
    }

    void CFrameReport::SetLaunch(int64_t iCounter, double dBeforeEntry)
    {
        m_iLaunch = iCounter;
        m_dBeforeEntry = dBeforeEntry;
    }

    // Steps with equal names share one entry, which sums their seconds and counts the runs. The
    // name's pointer is kept, not its text, so it must outlive the report.
    void CFrameReport::AddStep(const char* szName, int64_t iStartCounter)
    {
        const double dSeconds = SecondsBetween(iStartCounter, ReadPerformanceCounter());
        for (uint32_t i = 0; i < m_uiSteps; ++i)
            if (m_Steps[i].m_szName == szName || std::strcmp(m_Steps[i].m_szName, szName) == 0)
            {
                m_Steps[i].m_dSeconds += dSeconds;
                ++m_Steps[i].m_uiCount;
                return;
            }
        // With the table full, a new name is dropped, while names already in it still add up.
        if (m_uiSteps == MAX_STEPS)
            return;
        m_Steps[m_uiSteps++] = SStep{szName, dSeconds, 1};
    }

    CFrameReport::SSection* CFrameReport::FindSection(const char* szSection)
    {
        // Null and empty names both lead to the one nameless section.
        const char* szName = szSection != nullptr ? szSection : "";
        // The same section as the last frame's: one comparison of pointers.
        if (szName == m_szLastSection && m_pLastSection != nullptr)
            return m_pLastSection;
        SSection* pFound = nullptr;
        for (uint32_t i = 0; i < m_uiSections && pFound == nullptr; ++i)
            if (m_Sections[i].m_strName == szName)
                pFound = &m_Sections[i];
        if (pFound == nullptr)
        {
            // Past the last slot, the frames go to the last section.
            if (m_uiSections == MAX_SECTIONS)
                pFound = &m_Sections[MAX_SECTIONS - 1];
            else
            {
                pFound = &m_Sections[m_uiSections++];
                pFound->m_strName = szName;
            }
        }
        // The shortcut above compares addresses only, so a name's text must not change while its
        // address stays the same.
        m_szLastSection = szName;
        m_pLastSection = pFound;
        return pFound;
    }

    void CFrameReport::AddFrame(const char* szSection, const SFrameWork& work, int64_t iPresentCounter)
    {
        SSection* pSection = FindSection(szSection);
        ++pSection->m_uiFrames;
        Add(pSection->m_Work, work);
        // The interval belongs to the frame that ends it. With presents at 0, 10 and 20 ms, the
        // first two in A and the third in B, A gets two frames and 0.010 s, B one frame and 0.010
        // s. The very first frame adds no time.
        if (m_bPresented)
            pSection->m_dSeconds += SecondsBetween(m_iLastPresent, iPresentCounter);
        else
            m_iFirstPresent = iPresentCounter;
        m_bPresented = true;
        m_iLastPresent = iPresentCounter;
    }

    double CFrameReport::GetSecondsToFirstFrame() const
    {
        return m_bPresented ? SecondsBetween(m_iLaunch, m_iFirstPresent) : -1.0;
    }

    void CFrameReport::Write() const
    {
        char szLine[512];
        for (uint32_t i = 0; i < m_uiSections; ++i)
        {
            const SSection& section = m_Sections[i];
            // Keeps the per-frame divisions below from dividing by zero.
            if (section.m_uiFrames == 0)
                continue;
            const double dFrames = static_cast<double>(section.m_uiFrames);
            std::snprintf(szLine, sizeof(szLine),
                          "Frames of section \"%s\": %u in %.3f s, %.1f frames per second; per frame %.2f colour clears, %.2f depth clears, "
                          "%.2f draws, %.2f full-screen passes",
                          section.m_strName.c_str(), section.m_uiFrames, section.m_dSeconds,
                          section.m_dSeconds > 0.0 ? dFrames / section.m_dSeconds : 0.0, section.m_Work.m_uiColorClears / dFrames,
                          section.m_Work.m_uiDepthClears / dFrames, section.m_Work.m_uiDraws / dFrames, section.m_Work.m_uiFullScreenPasses / dFrames);
            WriteMessage(szLine);
        }
        for (uint32_t i = 0; i < m_uiSteps; ++i)
        {
            std::snprintf(szLine, sizeof(szLine), "Start-up step \"%s\": %.3f s", m_Steps[i].m_szName, m_Steps[i].m_dSeconds);
            WriteMessage(szLine);
        }
        if (m_bPresented)
        {
            std::snprintf(szLine, sizeof(szLine), "First frame presented %.3f s after entry (%.3f s after launch)", GetSecondsToFirstFrame(),
                          GetSecondsToFirstFrame() + m_dBeforeEntry);
            WriteMessage(szLine);
        }
    }

    CFrameReport& GetFrameReport()
    {
        static CFrameReport s_Report;
        return s_Report;
    }

    bool IsFrameReportWanted()
    {
        const char* szValue = std::getenv("KV_FRAME_REPORT");
        // Any non-empty value counts, even "0".
        return szValue != nullptr && szValue[0] != '\0';
    }

    CStartupStep::CStartupStep(const char* szName) : m_szName(szName), m_iStart(ReadPerformanceCounter()) {}

    // Recording here covers early returns too. A step nested in another is counted in both and is
    // added first.
    CStartupStep::~CStartupStep() { GetFrameReport().AddStep(m_szName, m_iStart); }
}
