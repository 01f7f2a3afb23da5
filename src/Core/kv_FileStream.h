#pragma once

#include "Core/kv_File.h"
#include "Core/kv_InputStream.h"

#include <cstdint>
#include <string>

namespace Korvane
{
    // File-stream interface of the platform file system (CIO).
    class CFileStream : public IInputStream, public CFile
    {
    public:
        CFileStream() : CFile("rt") {}
        ~CFileStream() override = default;

        FILE* GetFileHandle() override { return CFile::GetHandle(); }

        virtual bool Open(const std::string& path) = 0;
        virtual void Close() = 0;
        virtual int Seek(int32_t iOffset, int iOrigin) = 0;
        // Whole blocks: 1 when all size bytes were transferred, else 0.
        virtual uint32_t Read(void* pBuffer, uint32_t uiSize) = 0;
        virtual uint32_t Write(const void* pBuffer, uint32_t uiSize) = 0;
        virtual int GetSize() const = 0;
        virtual bool IsAtEnd() const = 0;
        virtual bool IsOpen() const = 0;
        virtual bool IsNotOpen() const = 0;
    };
}
