#pragma once

#include "Core/kv_FileStream.h"

#include <cstdio>
#include <string>

namespace Korvane
{
    // File stream of the Windows file system, on the C library with its own handle.
    class CFileWin : public CFileStream
    {
    public:
        explicit CFileWin(const std::string& mode);
        CFileWin(const std::string& path, const std::string& mode);
        ~CFileWin() override;

        // Its own handle, so that a text reader can be attached to it.
        FILE* GetFileHandle() override { return m_pHandle; }

        bool Open(const std::string& path) override;
        void Close() override;
        int Seek(int32_t iOffset, int iOrigin) override;
        uint32_t Read(void* pBuffer, uint32_t uiSize) override;
        uint32_t Write(const void* pBuffer, uint32_t uiSize) override;
        int GetSize() const override { return m_iFileSize; }
        bool IsAtEnd() const override;
        bool IsOpen() const override { return m_pHandle != nullptr; }
        bool IsNotOpen() const override { return m_pHandle == nullptr; }

        const std::string& GetFileMode() const { return m_FileMode; }
        int GetLastFileResult() const { return m_iLastFileResult; }

    private:
        std::string m_FileMode;
        FILE* m_pHandle = nullptr;
        int m_iLastFileResult = 0;
        int m_iFileSize = 0;
    };
}
