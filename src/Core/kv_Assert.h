#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Assertions stay active in every build. A failed one is reported (expression,
// source file, line) and the program carries on: broken content must never
// stop a show.
#define KV_ASSERT(expr) \
    ((expr) ? static_cast<void>(0) : ::Korvane::ReportAssertion(#expr, __FILE__, __LINE__))

namespace Korvane
{
    // Writes "Assertion failed: <expression>, <file>, <line>" to stderr and to the
    // output hook, then returns. Never shows a dialog.
    void ReportAssertion(const char* expression, const char* file, int line);

    // Extra sink for assertion reports (the Windows build routes them to the
    // debugger output). The text passed ends with a line feed.
    using AssertionOutputHook = void (*)(const char* text);
    void SetAssertionOutputHook(AssertionOutputHook hook);

    // Lets tests see that an assertion fired. While an instance is alive it counts
    // every report and keeps the last expression; instances nest, the innermost
    // one receives the reports.
    class CAssertionCapture
    {
    public:
        CAssertionCapture();
        ~CAssertionCapture();
        CAssertionCapture(const CAssertionCapture&) = delete;
        CAssertionCapture& operator=(const CAssertionCapture&) = delete;

        uint32_t GetCount() const { return m_uiCount; }
        const std::string& GetLastExpression() const { return m_LastExpression; }
        const std::string& GetLastFile() const { return m_LastFile; }
        int GetLastLine() const { return m_iLastLine; }
        // True when some report carried exactly this expression.
        bool HasExpression(const char* expression) const;
        const std::vector<std::string>& GetExpressions() const { return m_Expressions; }
        void Reset();

    private:
        friend void ReportAssertion(const char*, const char*, int);

        CAssertionCapture* m_pPrevious;
        uint32_t m_uiCount = 0;
        std::string m_LastExpression;
        std::string m_LastFile;
        int m_iLastLine = 0;
        std::vector<std::string> m_Expressions;
    };
}
