#pragma once

#include <string>

namespace Korvane
{
    // Splits a text at any of a set of delimiter characters.
    // Mode 0 skips delimiters, so the tokens are the maximal runs of other
    // characters; mode 1 returns each delimiter as a token of its own.
    // The empty token marks the end.
    class CStringTokenizer
    {
    public:
        enum EMode : int
        {
            MODE_SKIP_DELIMITERS = 0,
            MODE_RETURN_DELIMITERS = 1,
        };

        CStringTokenizer(std::string strText, std::string strDelimiters, int iMode = MODE_SKIP_DELIMITERS);
        virtual ~CStringTokenizer();

        CStringTokenizer(const CStringTokenizer&) = delete;
        CStringTokenizer& operator=(const CStringTokenizer&) = delete;

        virtual bool HasMoreTokens() const;
        virtual std::string NextToken();

    private:
        std::string ReadToken();
        bool IsDelimiter(char c) const;

        std::string m_strText;
        std::string m_strDelimiters;
        std::string m_strLookAhead;
        int m_iPosition = 0;
        int m_iMode;
    };
}
