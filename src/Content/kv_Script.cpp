#include "Content/kv_Script.h"

#include "Content/kv_HostPath.h"
#include "Content/kv_StringTokenizer.h"
#include "Core/kv_File.h"
#include "Core/kv_InputStream.h"
#include "Core/kv_Message.h"
#include "Core/kv_String.h"
#include "Core/kv_TextReader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace Korvane
{
    namespace
    {
        constexpr const char* CODE_CATEGORY = "code"; // matched exactly, unlike every other category
        constexpr const char* FUNCTION_CATEGORY = "function";
        constexpr const char* PARAM_KEY = "param";

        // Where raw lines come from: the script's own file, or a stream bounded
        // by the end of its entry. ReadLine returns false when nothing could be
        // read, so a failing file ends the script instead of spinning.
        class CLineSource
        {
        public:
            virtual ~CLineSource() = default;
            virtual bool IsAtEnd() const = 0;
            virtual bool ReadLine(std::string& strLine) = 0;
        };

        class CFileLineSource final : public CLineSource
        {
        public:
            explicit CFileLineSource(CTextReader& reader) : m_Reader(reader) {}

            bool IsAtEnd() const override { return m_Reader.IsAtEnd(); }

            // Judged by the handle's end and error flags, not by positions: in
            // text mode on Windows ftell is not reliable for LF-only files.
            bool ReadLine(std::string& strLine) override
            {
                FILE* pHandle = m_Reader.GetHandle();
                if (pHandle == nullptr)
                    return false;
                strLine = m_Reader.ReadLine();
                return !strLine.empty() || (std::feof(pHandle) == 0 && std::ferror(pHandle) == 0);
            }

        private:
            CTextReader& m_Reader;
        };

        // Reads the stream's handle directly: a line may not run past the end of
        // the entry, which a plain line read cannot promise.
        class CStreamLineSource final : public CLineSource
        {
        public:
            CStreamLineSource(FILE* pHandle, uint64_t ullEnd) : m_pHandle(pHandle), m_ullEnd(ullEnd) {}

            bool IsAtEnd() const override
            {
                const int64_t iPosition = TellHandle(m_pHandle);
                return iPosition < 0 || static_cast<uint64_t>(iPosition) >= m_ullEnd;
            }

            bool ReadLine(std::string& strLine) override
            {
                const int64_t iBefore = TellHandle(m_pHandle);
                if (iBefore < 0 || static_cast<uint64_t>(iBefore) >= m_ullEnd)
                    return false;
                const uint64_t ullLeft = m_ullEnd - static_cast<uint64_t>(iBefore);
                const int iBufferSize = static_cast<int>(std::min<uint64_t>(CTextReader::LINE_BUFFER_SIZE, ullLeft + 1));
                char buffer[CTextReader::LINE_BUFFER_SIZE] = {};
                if (std::fgets(buffer, iBufferSize, m_pHandle) == nullptr)
                    return false;
                strLine.assign(buffer, std::strcspn(buffer, "\r\n"));
                return TellHandle(m_pHandle) > iBefore;
            }

        private:
            FILE* m_pHandle;
            uint64_t m_ullEnd;
        };

        // Trims the raw line and drops line comments; false when nothing is left.
        bool CleanRawLine(std::string strText, std::string& strOut)
        {
            Trim(strText, ' ');
            Trim(strText, '\t');
            if (strText.empty() || strText.rfind("//", 0) == 0)
                return false;
            const size_t uiComment = strText.find("//");
            if (uiComment != std::string::npos)
                strText.resize(uiComment);
            Trim(strText, ' ');
            if (strText.empty())
                return false;
            strOut = std::move(strText);
            return true;
        }

        // Removes comments outside double quotes; a block comment may span lines
        // through bInBlockComment. False when the line is to be skipped.
        bool StripComments(const std::string& strLine, bool& bInBlockComment, std::string& strOut)
        {
            strOut.clear();
            bool bInQuotes = false;
            for (size_t i = 0; i < strLine.size(); ++i)
            {
                const char c = strLine[i];
                const char next = i + 1 < strLine.size() ? strLine[i + 1] : '\0';
                if (bInBlockComment)
                {
                    if (c == '*' && next == '/')
                    {
                        bInBlockComment = false;
                        ++i;
                    }
                    continue;
                }
                if (c == '"')
                {
                    bInQuotes = !bInQuotes;
                    strOut += c;
                    continue;
                }
                if (!bInQuotes && c == '/' && next == '/')
                    break;
                if (!bInQuotes && c == '/' && next == '*')
                {
                    bInBlockComment = true;
                    ++i;
                    continue;
                }
                strOut += c;
            }
            Trim(strOut, ' ');
            if (bInBlockComment)
                return false;
            return !IsBlank(strOut);
        }

        CEntity* MakeEntityFromHeader(std::string strHeader)
        {
            std::replace(strHeader.begin(), strHeader.end(), '\t', ' ');
            const size_t uiSpace = strHeader.find(' ');
            std::string strCategory = strHeader.substr(0, uiSpace);
            std::string strName = uiSpace == std::string::npos ? std::string() : strHeader.substr(uiSpace + 1);
            Trim(strCategory, ' ');
            Trim(strName, ' ');
            return new CEntity(strName, strCategory);
        }

        void AddProperty(CEntity& entity, const std::string& strLine, size_t uiEquals)
        {
            std::string strKey = strLine.substr(0, uiEquals);
            std::string strValue = strLine.substr(uiEquals + 1);
            Trim(strKey, ' ');
            Trim(strKey, '\t');
            Trim(strValue, ' ');
            Trim(strValue, '\t');
            entity.AddProperty(strKey, strValue);
        }

        // "object.Function(argument)" statements become "function" children
        // with one "param" property per further token.
        void AddStatements(CEntity& codeEntity, const std::string& strLine)
        {
            CStringTokenizer statements(strLine, ";");
            while (statements.HasMoreTokens())
            {
                const std::string strStatement = statements.NextToken();
                const size_t uiDot = strStatement.find('.');
                if (uiDot == std::string::npos)
                    continue;
                CStringTokenizer parts(strStatement.substr(uiDot + 1), "()\"");
                CEntity* pFunction = new CEntity(parts.NextToken(), FUNCTION_CATEGORY);
                while (parts.HasMoreTokens())
                    pFunction->AddProperty(PARAM_KEY, parts.NextToken());
                codeEntity.AddChildEntity(pFunction);
            }
        }

        // One entity being read: nested entities are kept on an explicit stack
        // rather than by recursion, so deep nesting in bad input cannot exhaust
        // the call stack.
        struct SEntityFrame
        {
            CEntity* m_pEntity = nullptr;
            bool m_bInBody = false;
            bool m_bInBlockComment = false;
        };

        void AttachChild(SEntityFrame& parent, CEntity* pChild)
        {
            if (parent.m_pEntity != nullptr)
                parent.m_pEntity->AddChildEntity(pChild);
            else
                delete pChild; // read inside a body that has no entity
        }

        // Reads one top-level entity; null when the input holds no further one.
        CEntity* ReadEntity(CLineSource& source)
        {
            std::vector<SEntityFrame> frames(1);
            std::string strPendingHeader;
            bool bHasPendingHeader = false;
            std::string strRaw;
            std::string strLine;
            std::string strText;

            for (;;)
            {
                SEntityFrame& frame = frames.back();
                if (bHasPendingHeader)
                {
                    // A child's header is taken even when the input is at its end.
                    strLine = std::move(strPendingHeader);
                    bHasPendingHeader = false;
                }
                else
                {
                    if (source.IsAtEnd() || !source.ReadLine(strRaw))
                        break;
                    if (!CleanRawLine(strRaw, strLine))
                        continue;
                }
                if (!StripComments(strLine, frame.m_bInBlockComment, strText))
                    continue;

                if (strText[0] == '{')
                {
                    frame.m_bInBody = true;
                    continue;
                }
                if (strText[0] == '}')
                {
                    if (frames.size() > 1)
                    {
                        CEntity* pChild = frame.m_pEntity;
                        frames.pop_back();
                        AttachChild(frames.back(), pChild);
                        continue;
                    }
                    if (frame.m_pEntity == nullptr && frame.m_bInBody)
                    {
                        // A top-level body without a header: dropped, reading goes on.
                        frame.m_bInBody = false;
                        continue;
                    }
                    return frame.m_pEntity;
                }
                if (!frame.m_bInBody)
                {
                    // A later header before the body replaces the earlier one.
                    delete frame.m_pEntity;
                    frame.m_pEntity = MakeEntityFromHeader(strText);
                    continue;
                }
                if (frame.m_pEntity != nullptr && frame.m_pEntity->GetCategoryRef() == CODE_CATEGORY)
                {
                    AddStatements(*frame.m_pEntity, strText);
                    continue;
                }
                const size_t uiEquals = strText.find('=');
                if (uiEquals != std::string::npos)
                {
                    if (frame.m_pEntity != nullptr)
                        AddProperty(*frame.m_pEntity, strText, uiEquals);
                    continue;
                }
                strPendingHeader = strText;
                bHasPendingHeader = true;
                frames.emplace_back();
            }

            // The input ended inside an entity: each open entity keeps what it has.
            while (frames.size() > 1)
            {
                CEntity* pChild = frames.back().m_pEntity;
                frames.pop_back();
                AttachChild(frames.back(), pChild);
            }
            return frames.front().m_pEntity;
        }
    }

    CScript::CScript() = default;

    CScript::~CScript()
    {
        m_Entities.DeleteAll();
    }

    void CScript::AddEntity(CEntity* pEntity)
    {
        const uint32_t uiCount = m_Entities.GetCount();
        m_Entities.Add(pEntity);
        if (m_Entities.GetCount() == uiCount)
            delete pEntity;
    }

    bool CScript::LoadFile(const std::string& strPath)
    {
        m_strFileName = strPath;
        CTextReader reader;
        if (!reader.Open(ToHostPath(strPath)))
        {
            RecordLastMessage("Can't load file: %s", strPath.c_str());
            return false;
        }
        CFileLineSource source(reader);
        while (CEntity* pEntity = ReadEntity(source))
            AddEntity(pEntity);
        reader.Close();
        return true;
    }

    void CScript::LoadStream(IInputStream* pStream, uint64_t ullOffset, uint64_t ullSize)
    {
        if (pStream == nullptr)
            return;
        FILE* pHandle = pStream->GetFileHandle();
        if (pHandle == nullptr)
            return;
        const uint64_t ullEnd = ullSize > UINT64_MAX - ullOffset ? UINT64_MAX : ullOffset + ullSize;
        // A stream left outside the entry would read some other entry's bytes.
        const int64_t iPosition = TellHandle(pHandle);
        if (iPosition < 0 || static_cast<uint64_t>(iPosition) < ullOffset || static_cast<uint64_t>(iPosition) > ullEnd)
        {
            if (ullOffset > static_cast<uint64_t>(INT64_MAX) || SeekHandle(pHandle, static_cast<int64_t>(ullOffset), SEEK_SET) != 0)
                return;
        }
        CStreamLineSource source(pHandle, ullEnd);
        while (CEntity* pEntity = ReadEntity(source))
            AddEntity(pEntity);
    }

    int CScript::GetEntityCount(const std::string& strCategory) const
    {
        int iCount = 0;
        for (const CEntity* pEntity : m_Entities)
            if (EqualsNoCase(pEntity->GetCategoryRef(), strCategory))
                ++iCount;
        return iCount;
    }

    CEntity* CScript::GetEntity(const std::string& strCategory, int iIndex) const
    {
        int iFound = 0;
        for (CEntity* pEntity : m_Entities)
        {
            if (!EqualsNoCase(pEntity->GetCategoryRef(), strCategory))
                continue;
            if (iFound == iIndex)
                return pEntity;
            ++iFound;
        }
        return nullptr;
    }

    std::vector<CEntity*> CScript::GetEntities(const std::string& strCategory) const
    {
        std::vector<CEntity*> entities;
        for (CEntity* pEntity : m_Entities)
            if (EqualsNoCase(pEntity->GetCategoryRef(), strCategory))
                entities.push_back(pEntity);
        return entities;
    }

    bool CScript::HasEntity(const std::string& strCategory) const
    {
        return GetEntity(strCategory) != nullptr;
    }
}
