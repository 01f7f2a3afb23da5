/*
 * Formats text into a fixed buffer and appends it to a dump file, indented with one tab per depth
 * level. Print and PrintLine both go through Write, which opens the file, writes and closes it
 * again. Depth is tracked even while the writer is disabled, so output enabled halfway through a
 * block is still indented correctly.
 */
#include "Core/kv_DumpWriter.h"

#include <algorithm>
#include <cstring>

namespace Korvane
{
    CDumpWriter::CDumpWriter(const std::string& fileName, bool bEnabled)
        : m_iEnabled(bEnabled ? 1 : 0), m_FileName(fileName)
    {
    }

    CDumpWriter::~CDumpWriter()
    {
        CloseFile();
    }

    bool CDumpWriter::Open()
    {
        if (m_pFile != nullptr)
            return true;
        // The flag is cleared only after a successful open, so a failed first attempt still leaves
        // the truncating mode for the next one.
        const char* szMode = m_bFirstOpen ? "wt" : "a";
        m_pFile = std::fopen(m_FileName.c_str(), szMode);
        if (m_pFile != nullptr)
            m_bFirstOpen = false;
        return m_pFile != nullptr;
    }

    void CDumpWriter::CloseFile()
    {
        if (m_pFile != nullptr)
        {
            std::fclose(m_pFile);
            m_pFile = nullptr;
        }
    }

    void CDumpWriter::Write(bool bEndLine, const char* format, va_list args)
    {
        if (m_iEnabled == 0 || !Open())
            return;
        char szBuffer[BUFFER_SIZE];
        std::memset(szBuffer, 0, sizeof(szBuffer));
        if (format != nullptr && std::vsnprintf(szBuffer, sizeof(szBuffer), format, args) < 0)
            szBuffer[0] = '\0';
        // Tabs go only before the first piece of a line: at depth 2, Print of "a" and PrintLine of
        // "b" give two tabs and "ab".
        if (m_bAtLineStart)
            for (int i = 0; i < m_iDepth; ++i)
                std::fputc('\t', m_pFile);
        std::fputs(szBuffer, m_pFile);
        if (bEndLine)
            std::fputc('\n', m_pFile);
        CloseFile();
        m_bAtLineStart = bEndLine;
    }

    void CDumpWriter::Print(const char* format, ...)
    {
        va_list args;
        va_start(args, format);
        Write(false, format, args);
        va_end(args);
    }

    void CDumpWriter::PrintLine(const char* format, ...)
    {
        va_list args;
        va_start(args, format);
        Write(true, format, args);
        va_end(args);
    }

    void CDumpWriter::BeginBlock()
    {
        PrintLine("{");
        Indent(1);
    }

    void CDumpWriter::EndBlock()
    {
        // The depth drops first so that the closing brace lines up with the opening one.
        Unindent(1);
        PrintLine("}");
    }

    void CDumpWriter::Indent(int n)
    {
        // The sum is taken in long long so it can't overflow before clamping. Steps cut off are
        // not remembered: 31 plus 5 gives 32, and Unindent(5) then gives 27.
        m_iDepth = static_cast<int>(std::clamp<long long>(static_cast<long long>(m_iDepth) + n, 0, MAX_DEPTH));
    }

    void CDumpWriter::Unindent(int n)
    {
        m_iDepth = static_cast<int>(std::clamp<long long>(static_cast<long long>(m_iDepth) - n, 0, MAX_DEPTH));
    }
}
