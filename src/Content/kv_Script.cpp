#include "Content/kv_Script.h"

#include "Content/kv_HostPath.h"
#include "Content/kv_StringTokenizer.h"
#include "Core/kv_File.h"
#include "Core/kv_InputStream.h"
#include "Core/kv_Message.h"
#include "Core/kv_String.h"
#include "Core/kv_TextReader.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace Korvane
{
    namespace
    {
        constexpr const char* CODE_CATEGORY = "code"; // matched exactly, unlike every other category
        constexpr const char* FUNCTION_CATEGORY = "function";
        constexpr const char* PARAM_KEY = "param";

        // The longest raw line one read gives: what fits the 1024-byte line
        // buffer with its terminating NUL. A longer line comes in pieces.
        constexpr size_t MAX_RAW_LINE = CTextReader::LINE_BUFFER_SIZE - 1;
        constexpr size_t BLOCK_SIZE = 256 * 1024;

        // Raw lines cut from blocks read ahead from a file handle: the script's
        // own file (to its end) or a package entry (to the entry's end, never
        // past it). Each line is what one fgets into the line buffer gives: at
        // most 1023 bytes, up to and including the first line feed; its text
        // ends at the first carriage return, line feed or NUL. Reading a block
        // at a time keeps the C library's per-call work (and, on a text-mode
        // file, its position arithmetic) out of the per-line path.
        class CBlockLineSource
        {
        public:
            // ullLimit: the bytes that may be read; ullExpected: about how many
            // there are, so that a small script gets a small block.
            CBlockLineSource(FILE* pHandle, uint64_t ullLimit, uint64_t ullExpected)
                : m_pHandle(pHandle)
                , m_ullLeft(ullLimit)
                , m_Buffer(static_cast<size_t>(std::clamp<uint64_t>(ullExpected + 1, 2 * MAX_RAW_LINE, BLOCK_SIZE)))
            {
            }

            bool IsAtEnd() { return m_uiBegin == m_uiEnd && !Fill(); }

            // False when nothing is left. The view lasts until the next call.
            bool ReadLine(std::string_view& line)
            {
                if (m_uiEnd - m_uiBegin < MAX_RAW_LINE)
                    Fill();
                if (m_uiBegin == m_uiEnd)
                    return false;
                const char* pLine = m_Buffer.data() + m_uiBegin;
                const size_t uiAvailable = std::min(m_uiEnd - m_uiBegin, MAX_RAW_LINE);
                const char* pFeed = static_cast<const char*>(std::memchr(pLine, '\n', uiAvailable));
                const size_t uiRaw = pFeed != nullptr ? static_cast<size_t>(pFeed - pLine) + 1 : uiAvailable;
                m_uiBegin += uiRaw;
                m_ullConsumed += uiRaw;
                size_t uiText = 0;
                while (uiText < uiRaw && pLine[uiText] != '\r' && pLine[uiText] != '\n' && pLine[uiText] != '\0')
                    ++uiText;
                line = std::string_view(pLine, uiText);
                return true;
            }

            // Bytes handed out as lines so far.
            uint64_t GetConsumed() const { return m_ullConsumed; }

        private:
            // Moves what is unread to the front and reads on; false when nothing
            // more came.
            bool Fill()
            {
                if (m_bDrained || m_pHandle == nullptr)
                    return false;
                if (m_uiBegin > 0)
                {
                    std::memmove(m_Buffer.data(), m_Buffer.data() + m_uiBegin, m_uiEnd - m_uiBegin);
                    m_uiEnd -= m_uiBegin;
                    m_uiBegin = 0;
                }
                const size_t uiWanted = static_cast<size_t>(std::min<uint64_t>(m_Buffer.size() - m_uiEnd, m_ullLeft));
                const size_t uiRead = uiWanted > 0 ? std::fread(m_Buffer.data() + m_uiEnd, 1, uiWanted, m_pHandle) : 0;
                m_uiEnd += uiRead;
                m_ullLeft -= uiRead;
                // A short read is the end of the file or an error: either way
                // nothing more will come.
                if (uiRead < uiWanted || m_ullLeft == 0)
                    m_bDrained = true;
                return uiRead > 0;
            }

            FILE* m_pHandle;
            uint64_t m_ullLeft;
            uint64_t m_ullConsumed = 0;
            std::vector<char> m_Buffer;
            size_t m_uiBegin = 0;
            size_t m_uiEnd = 0;
            bool m_bDrained = false;
        };

        void TrimView(std::string_view& text, char c)
        {
            const size_t uiFirst = text.find_first_not_of(c);
            if (uiFirst == std::string_view::npos)
            {
                text = std::string_view();
                return;
            }
            text = text.substr(uiFirst, text.find_last_not_of(c) - uiFirst + 1);
        }

        bool IsBlankView(std::string_view text)
        {
            for (char c : text)
                if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                    return false;
            return true;
        }

        // Trims the raw line and drops line comments; false when nothing is left.
        bool CleanRawLine(std::string_view text, std::string_view& out)
        {
            TrimView(text, ' ');
            TrimView(text, '\t');
            if (text.empty() || text.starts_with("//"))
                return false;
            const size_t uiComment = text.find("//");
            if (uiComment != std::string_view::npos)
                text = text.substr(0, uiComment);
            TrimView(text, ' ');
            if (text.empty())
                return false;
            out = text;
            return true;
        }

        // Removes comments outside double quotes; a block comment may span lines
        // through bInBlockComment. False when the line is to be skipped. The
        // result is the line itself when it holds no quote and no slash (nothing
        // to remove), otherwise it lies in strScratch.
        bool StripComments(std::string_view line, bool& bInBlockComment, std::string& strScratch, std::string_view& out)
        {
            if (!bInBlockComment && line.find_first_of("\"/") == std::string_view::npos)
            {
                out = line;
                TrimView(out, ' ');
                return !IsBlankView(out);
            }
            strScratch.clear();
            bool bInQuotes = false;
            for (size_t i = 0; i < line.size(); ++i)
            {
                const char c = line[i];
                const char next = i + 1 < line.size() ? line[i + 1] : '\0';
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
                    strScratch += c;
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
                strScratch += c;
            }
            out = strScratch;
            TrimView(out, ' ');
            if (bInBlockComment)
                return false;
            return !IsBlankView(out);
        }

        CEntity* MakeEntityFromHeader(std::string_view header, std::string& strScratch)
        {
            if (header.find('\t') != std::string_view::npos)
            {
                strScratch.assign(header);
                std::replace(strScratch.begin(), strScratch.end(), '\t', ' ');
                header = strScratch;
            }
            const size_t uiSpace = header.find(' ');
            std::string_view category = header.substr(0, uiSpace);
            std::string_view name = uiSpace == std::string_view::npos ? std::string_view() : header.substr(uiSpace + 1);
            TrimView(category, ' ');
            TrimView(name, ' ');
            return new CEntity(std::string(name), std::string(category));
        }

        void AddProperty(CEntity& entity, std::string_view line, size_t uiEquals)
        {
            std::string_view key = line.substr(0, uiEquals);
            std::string_view value = line.substr(uiEquals + 1);
            TrimView(key, ' ');
            TrimView(key, '\t');
            TrimView(value, ' ');
            TrimView(value, '\t');
            entity.AddProperty(std::string(key), std::string(value));
        }

        // "object.Function(argument)" statements become "function" children
        // with one "param" property per further token.
        void AddStatements(CEntity& codeEntity, const std::string& strLine)
        {
            CStringTokenizer statements(strLine, ";");
            while (statements.HasMoreTokens())
            {
                const std::string strStatement = statements.NextToken();
                // Only what follows the first dot is used: "door.Open(a)" becomes a function named
                // "Open" with the param "a", and "door" is not stored. A piece without a dot is
                // skipped.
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

        // A list that is full grows by half of what it holds (at least by its
        // own step of 150), so that an entity of a million children is not
        // copied thousands of times while it is read.
        template <class T>
        void MakeRoomForOneMore(CArrayPtr<T>& list)
        {
            const uint32_t uiCapacity = list.GetCapacity();
            if (list.GetCount() < uiCapacity || uiCapacity < CArrayPtr<T>::GROWTH || uiCapacity > UINT32_MAX / 3 * 2)
                return;
            list.SetCapacity(uiCapacity + uiCapacity / 2); // when this fails, Add tries its own step
        }

        // One entity being read: nested entities are kept on an explicit stack
        // rather than by recursion, so deep nesting in bad input cannot exhaust
        // the call stack.
        struct SEntityFrame
        {
            // Null until a header has been read. The frame is responsible for the entity until it
            // is attached to its parent or returned.
            CEntity* m_pEntity = nullptr;
            // Decides how a plain line is read: as a header before the opening brace, as content
            // after it.
            bool m_bInBody = false;
            // Starts false for a nested entity, which fits because a line that leaves a comment
            // open never gets as far as opening a new frame.
            bool m_bInBlockComment = false;
        };

        // What ReadEntity keeps from one call to the next, so that reading a
        // script of many entities does not allocate for each one.
        struct SReadState
        {
            std::vector<SEntityFrame> m_Frames;
            std::string m_strPendingHeader;
            std::string m_strLine;
            std::string m_strComments;
            std::string m_strHeader;
        };

        void AttachChild(SEntityFrame& parent, CEntity* pChild)
        {
            if (parent.m_pEntity != nullptr)
            {
                MakeRoomForOneMore(parent.m_pEntity->GetChildNodes());
                parent.m_pEntity->AddChildEntity(pChild);
            }
            else
                delete pChild; // read inside a body that has no entity
        }

        // Reads one top-level entity; null when the input holds no further one.
        CEntity* ReadEntity(CBlockLineSource& source, SReadState& state)
        {
            std::vector<SEntityFrame>& frames = state.m_Frames;
            frames.assign(1, SEntityFrame());
            bool bHasPendingHeader = false;
            std::string_view raw;
            std::string_view line;
            std::string_view text;

            for (;;)
            {
                SEntityFrame& frame = frames.back();
                if (bHasPendingHeader)
                {
                    // A child's header is taken even when the input is at its end.
                    state.m_strLine.swap(state.m_strPendingHeader);
                    line = state.m_strLine;
                    bHasPendingHeader = false;
                }
                else
                {
                    if (source.IsAtEnd() || !source.ReadLine(raw))
                        break;
                    if (!CleanRawLine(raw, line))
                        continue;
                }
                if (!StripComments(line, frame.m_bInBlockComment, state.m_strComments, text))
                    continue;

                if (text[0] == '{')
                {
                    frame.m_bInBody = true;
                    continue;
                }
                if (text[0] == '}')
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
                    frame.m_pEntity = MakeEntityFromHeader(text, state.m_strHeader);
                    continue;
                }
                if (frame.m_pEntity != nullptr && frame.m_pEntity->GetCategoryRef() == CODE_CATEGORY)
                {
                    AddStatements(*frame.m_pEntity, std::string(text));
                    continue;
                }
                const size_t uiEquals = text.find('=');
                if (uiEquals != std::string_view::npos)
                {
                    if (frame.m_pEntity != nullptr)
                        AddProperty(*frame.m_pEntity, text, uiEquals);
                    continue;
                }
                state.m_strPendingHeader.assign(text);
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
        MakeRoomForOneMore(m_Entities);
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
        // To the end of the file, as the text mode gives it.
        CBlockLineSource source(reader.GetHandle(), UINT64_MAX, static_cast<uint64_t>(reader.GetSize()));
        SReadState state;
        while (CEntity* pEntity = ReadEntity(source, state))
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
        int64_t iPosition = TellHandle(pHandle);
        if (iPosition < 0 || static_cast<uint64_t>(iPosition) < ullOffset || static_cast<uint64_t>(iPosition) > ullEnd)
        {
            if (ullOffset > static_cast<uint64_t>(INT64_MAX) || SeekHandle(pHandle, static_cast<int64_t>(ullOffset), SEEK_SET) != 0)
                return;
            iPosition = static_cast<int64_t>(ullOffset);
        }
        const uint64_t ullLimit = ullEnd - static_cast<uint64_t>(iPosition);
        CBlockLineSource source(pHandle, ullLimit, ullLimit);
        SReadState state;
        while (CEntity* pEntity = ReadEntity(source, state))
            AddEntity(pEntity);
        // The stream is left just after the last line read, not where the read-ahead stopped.
        SeekHandle(pHandle, iPosition + static_cast<int64_t>(source.GetConsumed()), SEEK_SET);
    }

    int CScript::GetEntityCount(const std::string& strCategory) const
    {
        int iCount = 0;
        for (const CEntity* pEntity : m_Entities)
            if (EqualsNoCase(pEntity->GetCategoryRef(), strCategory))
                ++iCount;
        return iCount;
    }

    // The index counts only entities of the category. With SCENE, OPUS, SCENE in the list, "scene"
    // with index 1 gives the third one. An index that is negative or too large gives null. Nested
    // entities are not searched.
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

    // Returns the matches in list order. The pointers still belong to the script and must not be
    // deleted by the caller.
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
