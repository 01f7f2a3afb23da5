/*
 * Reads text line by line from one handle, chosen anew for each call: the attached stream's if
 * there is one, otherwise the reader's own file. Reading therefore moves the stream's own
 * position.
 */
#include "Core/kv_TextReader.h"

#include <cstring>

namespace Korvane
{
    CTextReader::CTextReader() : CFile("rt") {}

    CTextReader::CTextReader(IInputStream* pStream) : CFile("rt"), m_pStream(pStream) {}

    FILE* CTextReader::GetReadHandle() const
    {
        if (m_pStream != nullptr)
            return m_pStream->GetFileHandle();
        return m_pFile;
    }

    std::string CTextReader::ReadLine()
    {
        FILE* pHandle = GetReadHandle();
        if (pHandle == nullptr)
            return std::string();
        char szLine[LINE_BUFFER_SIZE];
        std::memset(szLine, 0, sizeof(szLine));
        if (std::fgets(szLine, LINE_BUFFER_SIZE, pHandle) == nullptr)
            return std::string();
        szLine[LINE_BUFFER_SIZE - 1] = '\0';
        // A blank line and the end of the file both give the empty text; IsAtEnd tells them apart.
        // A line of 1500 characters comes back as 1023 and then 477.
        return std::string(szLine, std::strcspn(szLine, "\r\n"));
    }

    bool CTextReader::IsAtEnd() const
    {
        if (m_pStream == nullptr)
            return CFile::IsAtEnd();
        // The stream is normally a file reader (the content package): use its
        // own end test, position against the size it measured at open.
        if (const CFile* pStreamFile = dynamic_cast<const CFile*>(m_pStream))
            return pStreamFile->IsAtEnd();
        FILE* pHandle = m_pStream->GetFileHandle();
        if (pHandle == nullptr)
            return true;
        // Measures the end by seeking there, so the position is noted first and restored
        // afterwards for the next read. A failed seek counts as the end.
        const int64_t iPosition = TellHandle(pHandle);
        if (SeekHandle(pHandle, 0, SEEK_END) != 0)
            return true;
        const int64_t iEnd = TellHandle(pHandle);
        SeekHandle(pHandle, iPosition, SEEK_SET);
        return iPosition >= iEnd;
    }

    int64_t CTextReader::Tell() const
    {
        return TellHandle(GetReadHandle());
    }
}
