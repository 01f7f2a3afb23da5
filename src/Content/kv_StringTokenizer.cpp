/*
 * Cuts a text into tokens one step ahead of the caller: construction already reads the first token
 * into a look-ahead, the test for more tokens only inspects it, and each fetch hands it out and
 * reads its successor. An empty look-ahead means the end, so further fetches keep returning empty
 * strings.
 */
#include "Content/kv_StringTokenizer.h"

#include <utility>

namespace Korvane
{
    CStringTokenizer::CStringTokenizer(std::string strText, std::string strDelimiters, int iMode)
        : m_strText(std::move(strText)), m_strDelimiters(std::move(strDelimiters)), m_iMode(iMode)
    {
        m_strLookAhead = ReadToken();
    }

    CStringTokenizer::~CStringTokenizer() = default;

    bool CStringTokenizer::HasMoreTokens() const
    {
        return !m_strLookAhead.empty();
    }

    std::string CStringTokenizer::NextToken()
    {
        std::string strToken = std::move(m_strLookAhead);
        m_strLookAhead = ReadToken();
        return strToken;
    }

    bool CStringTokenizer::IsDelimiter(char c) const
    {
        return m_strDelimiters.find(c) != std::string::npos;
    }

    std::string CStringTokenizer::ReadToken()
    {
        std::string strToken;
        const int iLength = static_cast<int>(m_strText.size());
        while (m_iPosition < iLength)
        {
            const char c = m_strText[static_cast<size_t>(m_iPosition)];
            if (!IsDelimiter(c))
            {
                strToken += c;
                ++m_iPosition;
                continue;
            }
            if (!strToken.empty())
                return strToken; // the delimiter starts the next search
            // Stepping over the delimiter before the mode check lets mode 0 swallow a run such as
            // ",," without producing empty tokens.
            ++m_iPosition;
            if (m_iMode == MODE_RETURN_DELIMITERS)
                return std::string(1, c);
        }
        return strToken;
    }
}
