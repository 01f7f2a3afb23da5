/*
 * Wraps a C file handle in CFile, which owns it from a successful Open until Close, the next Open
 * or destruction. Open measures the size once by seeking to the end and back, and the end and
 * remaining-byte checks compare the live position with that stored size. Positions go through two
 * free helpers that hide the platform's 64-bit calls and answer -1 for a null handle.
 */
#include "Core/kv_File.h"

#include "Core/kv_Message.h"

#include <climits>

namespace Korvane
{
    int SeekHandle(FILE* pFile, int64_t iOffset, int iOrigin)
    {
        if (pFile == nullptr)
            return -1;
#if defined(_WIN32)
        return _fseeki64(pFile, iOffset, iOrigin);
#else
        return fseeko(pFile, static_cast<off_t>(iOffset), iOrigin);
#endif
    }

    int64_t TellHandle(FILE* pFile)
    {
        if (pFile == nullptr)
            return -1;
#if defined(_WIN32)
        return _ftelli64(pFile);
#else
        return static_cast<int64_t>(ftello(pFile));
#endif
    }

    CFile::CFile(const std::string& mode) : m_Mode(mode) {}

    CFile::~CFile()
    {
        Close();
    }

    bool CFile::Open(const std::string& path)
    {
        Close();
        m_pFile = std::fopen(path.c_str(), m_Mode.c_str());
        if (m_pFile == nullptr)
        {
            m_iSize = 0;
            RecordLastMessage("Can't open file: %s in mode: %s", path.c_str(), m_Mode.c_str());
            return false;
        }
        SeekHandle(m_pFile, 0, SEEK_END);
        const int64_t iSize = TellHandle(m_pFile);
        // A failed tell (-1) counts as size 0, and a larger file is capped at 2147483647, the most
        // the int field holds.
        m_iSize = iSize < 0 ? 0 : (iSize > INT_MAX ? INT_MAX : static_cast<int>(iSize));
        SeekHandle(m_pFile, 0, SEEK_SET);
        return true;
    }

    void CFile::Close()
    {
        if (m_pFile != nullptr)
        {
            std::fclose(m_pFile);
            // Nulling the handle makes a second Close do nothing; the measured size stays
            // readable.
            m_pFile = nullptr;
        }
    }

    uint32_t CFile::Read(void* pBuffer, uint32_t n)
    {
        if (m_pFile == nullptr || pBuffer == nullptr || n == 0)
        {
            m_iLastResult = 0;
            return 0;
        }
        // An element size of 1 makes fread count bytes, so a short read reports its partial
        // length.
        const size_t uiRead = std::fread(pBuffer, 1, n, m_pFile);
        m_iLastResult = static_cast<int>(uiRead);
        return static_cast<uint32_t>(uiRead);
    }

    int CFile::Seek(int64_t iOffset, int iOrigin)
    {
        m_iLastResult = SeekHandle(m_pFile, iOffset, iOrigin);
        return m_iLastResult;
    }

    int64_t CFile::Tell() const
    {
        return TellHandle(m_pFile);
    }

    bool CFile::IsAtEnd() const
    {
        if (m_pFile == nullptr)
            return true;
        return TellHandle(m_pFile) == static_cast<int64_t>(m_iSize);
    }

    uint64_t CFile::GetRemaining() const
    {
        if (m_pFile == nullptr)
            return 0;
        const int64_t iPosition = TellHandle(m_pFile);
        // Position 12 in a 10-byte file gives 0; unchecked, -2 would wrap to a huge unsigned
        // count.
        if (iPosition < 0 || iPosition >= m_iSize)
            return 0;
        return static_cast<uint64_t>(m_iSize - iPosition);
    }
}
