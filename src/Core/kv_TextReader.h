#pragma once

#include "Core/kv_File.h"
#include "Core/kv_InputStream.h"

#include <cstdint>
#include <string>

namespace Korvane
{
    // Line reader ("rt"). Either reads its own file (Open) or, with an attached
    // stream, reads from the stream's file at its current position.
    class CTextReader : public CFile
    {
    public:
        static constexpr int LINE_BUFFER_SIZE = 1024;

        CTextReader();
        explicit CTextReader(IInputStream* pStream); // not owned
        ~CTextReader() override = default;

        // At most 1023 characters, up to (not including) the first CR or LF; a
        // longer line comes back in pieces, one per call. Empty when there is
        // nothing to read.
        std::string ReadLine();
        bool IsAtEnd() const;
        int64_t Tell() const;
        IInputStream* GetStream() const { return m_pStream; }

    private:
        FILE* GetReadHandle() const;

        IInputStream* m_pStream = nullptr;
    };
}
