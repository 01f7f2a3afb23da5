/*
 * Drains CStringTokenizer through the Tokens helper and compares the pieces with a table, for the
 * mode that drops delimiters and the one that returns them.
 */
#include "Content/kv_StringTokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Korvane;

namespace
{
    std::vector<std::string> Tokens(const std::string& strText, const std::string& strDelimiters, int iMode)
    {
        std::vector<std::string> tokens;
        CStringTokenizer tokenizer(strText, strDelimiters, iMode);
        while (tokenizer.HasMoreTokens())
            tokens.push_back(tokenizer.NextToken());
        // Asking again after the end must give an empty string. This runs for each row, including
        // those that have no token at all.
        EXPECT_EQ(tokenizer.NextToken(), "");
        return tokens;
    }

    struct STokenCase
    {
        const char* m_szName;
        std::string m_strText;
        std::string m_strDelimiters;
        int m_iMode;
        std::vector<std::string> m_Tokens;
    };

    TEST(StringTokenizer, SplitsIntoTokens)
    {
        // Every character of the delimiter string splits by itself: Play( "x" ) cut at brackets
        // and quotes gives Play, a space, x and a space, because the spaces are ordinary text.
        const STokenCase rows[] = {
            {"RunsOfDelimitersSkipped", ";;a;;b;", ";", CStringTokenizer::MODE_SKIP_DELIMITERS, {"a", "b"}},
            {"SeveralDelimiters", "Play( \"x\" )", "()\"", CStringTokenizer::MODE_SKIP_DELIMITERS, {"Play", " ", "x", " "}},
            {"OnlyDelimiters", ";;;", ";", CStringTokenizer::MODE_SKIP_DELIMITERS, {}},
            {"Empty", "", ";", CStringTokenizer::MODE_SKIP_DELIMITERS, {}},
            {"NoDelimiterInText", "abc", ";", CStringTokenizer::MODE_SKIP_DELIMITERS, {"abc"}},
            {"DelimitersAsTokens", "a;;b", ";", CStringTokenizer::MODE_RETURN_DELIMITERS, {"a", ";", ";", "b"}},
        };
        for (const STokenCase& row : rows)
            EXPECT_EQ(Tokens(row.m_strText, row.m_strDelimiters, row.m_iMode), row.m_Tokens) << row.m_szName;
    }
}
