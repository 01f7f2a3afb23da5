/*
 * Prints each failed assertion to stderr, hands the same text to an optional hook, then records it
 * in the innermost live capture. Captures form a stack linked through m_pPrevious with g_pCapture
 * as its top, so an outer one receives nothing while an inner one lives.
 */
#include "Core/kv_Assert.h"

#include <cstdio>
#include <cstring>

namespace Korvane
{
    namespace
    {
        AssertionOutputHook g_pfnOutputHook = nullptr;
        CAssertionCapture* g_pCapture = nullptr;
    }

    void ReportAssertion(const char* expression, const char* file, int line)
    {
        if (expression == nullptr)
            expression = "";
        if (file == nullptr)
            file = "";

        // A longer report is cut to 1023 characters here; the capture below still stores the whole
        // expression and file name.
        char szText[1024];
        std::snprintf(szText, sizeof(szText), "Assertion failed: %s, %s, %d\n", expression, file, line);
        std::fputs(szText, stderr);
        std::fflush(stderr);
        if (g_pfnOutputHook != nullptr)
            g_pfnOutputHook(szText);

        if (g_pCapture != nullptr)
        {
            ++g_pCapture->m_uiCount;
            g_pCapture->m_LastExpression = expression;
            g_pCapture->m_LastFile = file;
            g_pCapture->m_iLastLine = line;
            g_pCapture->m_Expressions.emplace_back(expression);
        }
    }

    void SetAssertionOutputHook(AssertionOutputHook hook)
    {
        g_pfnOutputHook = hook;
    }

    CAssertionCapture::CAssertionCapture() : m_pPrevious(g_pCapture)
    {
        g_pCapture = this;
    }

    CAssertionCapture::~CAssertionCapture()
    {
        // Only the top capture unlinks itself, so captures must be destroyed in reverse order of
        // creation, as scoped locals are.
        if (g_pCapture == this)
            g_pCapture = m_pPrevious;
    }

    bool CAssertionCapture::HasExpression(const char* expression) const
    {
        for (const std::string& recorded : m_Expressions)
            if (expression != nullptr && recorded == expression)
                return true;
        return false;
    }

    void CAssertionCapture::Reset()
    {
        m_uiCount = 0;
        m_LastExpression.clear();
        m_LastFile.clear();
        m_iLastLine = 0;
        m_Expressions.clear();
    }
}
