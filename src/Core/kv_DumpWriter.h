#pragma once

#include "Core/kv_Format.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace Korvane
{
    // Appends indented text lines to a dump file. The file is opened and closed
    // around every write so that a dump survives a crash up to its last line; the
    // first write of a writer truncates the file, later writes append.
    class CDumpWriter
    {
    public:
        static constexpr int MAX_DEPTH = 32;
        static constexpr int BUFFER_SIZE = 1024;

        explicit CDumpWriter(const std::string& fileName, bool bEnabled = true);
        ~CDumpWriter();

        CDumpWriter(const CDumpWriter&) = delete;
        CDumpWriter& operator=(const CDumpWriter&) = delete;

        // Texts longer than the buffer are cut to BUFFER_SIZE - 1 characters.
        void Print(const char* format, ...) KV_PRINTF_FORMAT(2, 3);
        void PrintLine(const char* format, ...) KV_PRINTF_FORMAT(2, 3);

        void BeginBlock();
        void EndBlock();
        void Indent(int n = 1);
        void Unindent(int n = 1);

        int GetDepth() const { return m_iDepth; }
        bool IsEnabled() const { return m_iEnabled != 0; }
        void SetEnabled(bool bEnabled) { m_iEnabled = bEnabled ? 1 : 0; }
        const std::string& GetFileName() const { return m_FileName; }

    private:
        bool Open();
        void CloseFile();
        void Write(bool bEndLine, const char* format, va_list args);

        int m_iDepth = 0;
        int m_iEnabled = 1;
        FILE* m_pFile = nullptr;
        std::string m_FileName;
        bool m_bAtLineStart = true;
        bool m_bFirstOpen = true;
    };
}
