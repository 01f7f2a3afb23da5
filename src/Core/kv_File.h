#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace Korvane
{
    // A C-library file opened with a fixed mode. Every operation on a closed file
    // is harmless: reads give 0 bytes, positions are -1, IsAtEnd is true.
    class CFile
    {
    public:
        explicit CFile(const std::string& mode);
        virtual ~CFile();

        CFile(const CFile&) = delete;
        CFile& operator=(const CFile&) = delete;

        // Closes any open file first. A failure records "Can't open file: <path>
        // in mode: <mode>" in the message buffer and returns false.
        bool Open(const std::string& path);
        void Close();

        // Reads up to n bytes; returns (and keeps) the count actually read.
        uint32_t Read(void* pBuffer, uint32_t n);
        // fseek result (0 on success, -1 when closed); origin SEEK_SET by default.
        int Seek(int64_t iOffset, int iOrigin = SEEK_SET);
        int64_t Tell() const;
        // The position equals the size measured at Open.
        bool IsAtEnd() const;
        bool IsOpen() const { return m_pFile != nullptr; }
        int GetSize() const { return m_iSize; }
        // Bytes between the position and the size measured at Open (0 when closed).
        uint64_t GetRemaining() const;
        FILE* GetHandle() const { return m_pFile; }
        const std::string& GetMode() const { return m_Mode; }
        int GetLastResult() const { return m_iLastResult; }

    protected:
        std::string m_Mode;
        FILE* m_pFile = nullptr;
        int m_iLastResult = 0;
        int m_iSize = 0;
    };

    // 64-bit position helpers over a C file handle (both targets).
    int SeekHandle(FILE* pFile, int64_t iOffset, int iOrigin);
    int64_t TellHandle(FILE* pFile);
}
