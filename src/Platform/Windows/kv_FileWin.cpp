#include "Platform/Windows/kv_FileWin.h"

#include "Core/kv_Message.h"

#include <climits>

namespace Korvane
{
    CFileWin::CFileWin(const std::string& mode) : m_FileMode(mode) {}

    CFileWin::CFileWin(const std::string& path, const std::string& mode) : m_FileMode(mode)
    {
        Open(path);
    }

    CFileWin::~CFileWin()
    {
        Close();
    }

    bool CFileWin::Open(const std::string& path)
    {
        Close();
        m_pHandle = std::fopen(path.c_str(), m_FileMode.c_str());
        if (m_pHandle == nullptr)
        {
            m_iFileSize = 0;
            RecordLastMessage("Can't open file: %s in mode: %s", path.c_str(), m_FileMode.c_str());
            return false;
        }
        SeekHandle(m_pHandle, 0, SEEK_END);
        const int64_t iSize = TellHandle(m_pHandle);
        m_iFileSize = iSize < 0 ? 0 : (iSize > INT_MAX ? INT_MAX : static_cast<int>(iSize));
        SeekHandle(m_pHandle, 0, SEEK_SET);
        return true;
    }

    void CFileWin::Close()
    {
        if (m_pHandle != nullptr)
        {
            std::fclose(m_pHandle);
            m_pHandle = nullptr;
        }
    }

    int CFileWin::Seek(int32_t iOffset, int iOrigin)
    {
        m_iLastFileResult = m_pHandle != nullptr ? std::fseek(m_pHandle, iOffset, iOrigin) : -1;
        return m_iLastFileResult;
    }

    // The request is one item of uiSize bytes, so the result is 1 or 0 and not a byte count:
    // asking for 16 bytes with 10 left returns 0.
    uint32_t CFileWin::Read(void* pBuffer, uint32_t uiSize)
    {
        if (m_pHandle == nullptr || pBuffer == nullptr || uiSize == 0)
            m_iLastFileResult = 0;
        else
            m_iLastFileResult = static_cast<int>(std::fread(pBuffer, uiSize, 1, m_pHandle));
        return static_cast<uint32_t>(m_iLastFileResult);
    }

    uint32_t CFileWin::Write(const void* pBuffer, uint32_t uiSize)
    {
        if (m_pHandle == nullptr || pBuffer == nullptr || uiSize == 0)
            m_iLastFileResult = 0;
        else
            m_iLastFileResult = static_cast<int>(std::fwrite(pBuffer, uiSize, 1, m_pHandle));
        return static_cast<uint32_t>(m_iLastFileResult);
    }

    bool CFileWin::IsAtEnd() const
    {
        if (m_pHandle == nullptr)
            return true;
        return TellHandle(m_pHandle) == static_cast<int64_t>(m_iFileSize);
    }
}
