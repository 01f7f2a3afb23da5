/*
 * Checks how CEntity keeps named text properties and child entities, and how its typed getters
 * turn that text back into values. The getter tests are table-driven: a row holds a callable and
 * the expected text, a parameterised test runs the callable, and the Text helpers flatten the
 * result to a string so that numbers, vectors and lists share one comparison. Fill has to run
 * before a getter row is called, because the rows name its keys and one of them counts its
 * properties. The remaining tests build their own objects and cover property constructors, child
 * look-ups, list growth, the tree node and the dump.
 */
#include "Content/kv_Entity.h"
#include "Core/kv_DumpWriter.h"
#include "kv_ContentTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace Korvane;

namespace
{
    // Nine significant digits are enough to tell any two different floats apart, while short
    // values stay short: 2.5 prints as "2.5" and 1.0 as "1".
    std::string Text(double dValue)
    {
        // The longest finite output of this format is 16 characters, as in -1.23456789e-308, so 64
        // bytes leave room to spare.
        char buffer[64];
        std::snprintf(buffer, sizeof(buffer), "%.9g", dValue);
        return buffer;
    }

    // Widening to double is exact, so the digits are those of the float itself: -99999.9f prints
    // as -99999.8984. An expected value for a float getter that is not exact in binary has to go
    // through this overload too.
    std::string Text(float fValue) { return Text(static_cast<double>(fValue)); }
    std::string Text(bool bValue) { return bValue ? "1" : "0"; }
    // A char is shown as its numeric code, so 'x' becomes "120" and an unprintable fallback such
    // as -128 can still be compared and read in a failure message.
    std::string Text(char cValue) { return std::to_string(static_cast<int>(cValue)); }
    std::string Text(int iValue) { return std::to_string(iValue); }
    std::string Text(uint32_t uiValue) { return std::to_string(uiValue); }

    std::string Text(const SFloat2& v) { return Text(v.x) + " " + Text(v.y); }
    // Components are joined by one blank whatever separators the property text used, so "1, 2
    // ,\t3" is expected back as "1 2 3".
    std::string Text(const SFloat3& v) { return Text(v.x) + " " + Text(v.y) + " " + Text(v.z); }
    std::string Text(const SFloat4& v) { return Text(v.x) + " " + Text(v.y) + " " + Text(v.z) + " " + Text(v.w); }

    // Writes a list as "[a,b,c]" and an empty one as "[]". Elements are not quoted, but an empty
    // element would still show: a getter that kept the gap in "b,,c" would give "[b,,c]".
    template <class T>
    std::string Text(const std::vector<T>& values)
    {
        std::string out = "[";
        for (size_t i = 0; i < values.size(); ++i)
        {
            if (i > 0)
                out += ",";
            // The choice has to be made at compile time, since std::to_string has no overload for
            // std::string and the other branch would not compile for a list of strings.
            if constexpr (std::is_same_v<T, std::string>)
                out += values[i];
            else
                out += std::to_string(values[i]);
        }
        return out + "]";
    }

    // This text is 50 characters long and LONG_WORDS is 52, both past the 31 named by the rows
    // that read them. Shortening either to 31 or less would leave those rows checking no more than
    // the short lists do.
    const std::string LONG_NUMBERS = "10 20 30 40 50 60 70 80 90 100 110 120 130 140 150";
    const std::string LONG_WORDS = "alpha, beta, gamma, delta, epsilon, zeta, eta, theta";

    // The entity every getter row reads.
    void Fill(CEntity& entity)
    {
        entity.AddProperty("INT", "42");
        entity.AddProperty("NEG", "-7");
        // Present but empty is a different case from missing. The string getter gives "" here and
        // an error text for NOPE; the int getter gives 0 here and -99999 for NOPE. NOPE must
        // therefore never be added.
        entity.AddProperty("EMPTY", "");
        entity.AddProperty("FLT", "2.5");
        entity.AddProperty("BOOL", "true");
        entity.AddProperty("BOOLMIX", "TrUe");
        // ONE and WORD could pass for true, but the bool getter must answer false for both. The
        // text it accepts is "true", in any mix of upper and lower case.
        entity.AddProperty("ONE", "1");
        entity.AddProperty("WORD", "yes");
        entity.AddProperty("F2", "1 2");
        entity.AddProperty("F3", "1, 2 ,\t3");
        entity.AddProperty("F4", "1,2,3,4");
        // SHORT has fewer tokens than a vector needs and EXTRA has more. Missing components become
        // 0, as in "5 0 0", and surplus tokens are ignored, as in "1 2 3".
        entity.AddProperty("SHORT", "5");
        entity.AddProperty("EXTRA", "1 2 3 4 5");
        entity.AddProperty("LIST", "1 2\t3");
        // A second property under the same key is kept beside the first instead of replacing it.
        // Index 0, the default, reads "1 2\t3" and index 1 reads "7,8".
        entity.AddProperty("LIST", "7,8");
        entity.AddProperty("LONGLIST", LONG_NUMBERS);
        entity.AddProperty("WORDS", " a, b,,c ");
        entity.AddProperty("LONGWORDS", LONG_WORDS);
        entity.AddProperty("CHAR", "xyz");
        entity.AddProperty("DUP", "first");
        entity.AddProperty("DUP", "second");
        // The row for this key asks for "upper", so look-up has to ignore case. This is also the
        // 22nd property, counting both halves of each duplicate pair; adding or removing a line
        // here changes the number the CountOfAll row expects.
        entity.AddProperty("Upper", "found");
    }

    // One row of the getter table. Since the call is stored and not just its key, a row is free to
    // choose the getter, the key and the index.
    struct SGetterCase
    {
        const char* m_szName;
        // Returns text whatever the getter's own type is, which lets a single test body compare
        // every row.
        std::function<std::string(const CEntity&)> m_Get;
        std::string m_strExpected;
    };

    // googletest finds this by argument-dependent look-up, so it must stay in the same namespace
    // as the row type. Without it a failing row would be printed as raw bytes.
    void PrintTo(const SGetterCase& row, std::ostream* os) { *os << row.m_szName; }

    // The string getter returns this text as if it were the value, so a caller cannot tell a
    // missing key from a property that holds the same words. It must be defined before
    // GETTER_CASES, which copies it while being initialised; objects in one source file are
    // initialised in order of definition.
    const std::string MISSING_TEXT = "Error!!! - CEntity::GetPropertyValueAsString( const char *propertyName )";

    // Each getter has its own fallback for a missing key: false, -128, -99999, 99999, -99999.9,
    // -10000 in each vector component, or an empty list. An index past the last duplicate counts
    // as missing too. UIntOfNegative shows wrap-around: -7 becomes 4294967296 - 7 = 4294967289.
    // The expected "10" of HasProperty is two answers side by side, yes for "flt" and no for
    // "NOPE", not the number ten.
    const SGetterCase GETTER_CASES[] = {
        {"StringPresent", [](const CEntity& e) { return e.GetPropertyValueAsString("INT"); }, "42"},
        {"StringEmptyValue", [](const CEntity& e) { return e.GetPropertyValueAsString("EMPTY"); }, ""},
        {"StringMissing", [](const CEntity& e) { return e.GetPropertyValueAsString("NOPE"); }, MISSING_TEXT},
        {"StringFirstOfDuplicates", [](const CEntity& e) { return e.GetPropertyValueAsString("DUP"); }, "first"},
        {"StringIndexedSecond", [](const CEntity& e) { return e.GetPropertyValueAsString("DUP", 1); }, "second"},
        {"StringIndexedPastCount", [](const CEntity& e) { return e.GetPropertyValueAsString("DUP", 2); }, MISSING_TEXT},
        {"KeyIgnoresCase", [](const CEntity& e) { return e.GetPropertyValueAsString("upper"); }, "found"},
        {"BoolTrue", [](const CEntity& e) { return Text(e.GetPropertyValueAsBool("BOOL")); }, "1"},
        {"BoolMixedCase", [](const CEntity& e) { return Text(e.GetPropertyValueAsBool("BOOLMIX")); }, "1"},
        {"BoolOneIsFalse", [](const CEntity& e) { return Text(e.GetPropertyValueAsBool("ONE")); }, "0"},
        {"BoolWordIsFalse", [](const CEntity& e) { return Text(e.GetPropertyValueAsBool("WORD")); }, "0"},
        {"BoolEmpty", [](const CEntity& e) { return Text(e.GetPropertyValueAsBool("EMPTY")); }, "0"},
        {"BoolMissing", [](const CEntity& e) { return Text(e.GetPropertyValueAsBool("NOPE")); }, "0"},
        {"CharFirst", [](const CEntity& e) { return Text(e.GetPropertyValueAsChar("CHAR")); }, "120"},
        {"CharEmpty", [](const CEntity& e) { return Text(e.GetPropertyValueAsChar("EMPTY")); }, "0"},
        {"CharMissing", [](const CEntity& e) { return Text(e.GetPropertyValueAsChar("NOPE")); }, "-128"},
        {"Int", [](const CEntity& e) { return Text(e.GetPropertyValueAsInt("INT")); }, "42"},
        {"IntOfFloatText", [](const CEntity& e) { return Text(e.GetPropertyValueAsInt("FLT")); }, "2"},
        {"IntEmpty", [](const CEntity& e) { return Text(e.GetPropertyValueAsInt("EMPTY")); }, "0"},
        {"IntMissing", [](const CEntity& e) { return Text(e.GetPropertyValueAsInt("NOPE")); }, "-99999"},
        {"UInt", [](const CEntity& e) { return Text(e.GetPropertyValueAsUInt("INT")); }, "42"},
        {"UIntOfNegative", [](const CEntity& e) { return Text(e.GetPropertyValueAsUInt("NEG")); }, "4294967289"},
        {"UIntMissing", [](const CEntity& e) { return Text(e.GetPropertyValueAsUInt("NOPE")); }, "99999"},
        {"Float", [](const CEntity& e) { return Text(e.GetPropertyValueAsFloat("FLT")); }, "2.5"},
        {"FloatEmpty", [](const CEntity& e) { return Text(e.GetPropertyValueAsFloat("EMPTY")); }, "0"},
        {"FloatMissing", [](const CEntity& e) { return Text(e.GetPropertyValueAsFloat("NOPE")); }, Text(-99999.9f)},
        {"Double", [](const CEntity& e) { return Text(e.GetPropertyValueAsDouble("FLT")); }, "2.5"},
        {"DoubleMissing", [](const CEntity& e) { return Text(e.GetPropertyValueAsDouble("NOPE")); }, "-99999.9"},
        {"Float2", [](const CEntity& e) { return Text(e.GetPropertyValueAsFloat2("F2")); }, "1 2"},
        {"Float3MixedSeparators", [](const CEntity& e) { return Text(e.GetPropertyValueAsFloat3("F3")); }, "1 2 3"},
        {"Float4", [](const CEntity& e) { return Text(e.GetPropertyValueAsFloat4("F4")); }, "1 2 3 4"},
        {"Float2Missing", [](const CEntity& e) { return Text(e.GetPropertyValueAsFloat2("NOPE")); }, "-10000 -10000"},
        {"Float3Missing", [](const CEntity& e) { return Text(e.GetPropertyValueAsFloat3("NOPE")); }, "-10000 -10000 -10000"},
        {"Float4Missing", [](const CEntity& e) { return Text(e.GetPropertyValueAsFloat4("NOPE")); }, "-10000 -10000 -10000 -10000"},
        // Too few tokens: the components not given are 0.
        {"Float2FromOneToken", [](const CEntity& e) { return Text(e.GetPropertyValueAsFloat2("SHORT")); }, "5 0"},
        {"Float3FromOneToken", [](const CEntity& e) { return Text(e.GetPropertyValueAsFloat3("SHORT")); }, "5 0 0"},
        {"Float4FromTwoTokens", [](const CEntity& e) { return Text(e.GetPropertyValueAsFloat4("F2")); }, "1 2 0 0"},
        {"Float3FromEmpty", [](const CEntity& e) { return Text(e.GetPropertyValueAsFloat3("EMPTY")); }, "0 0 0"},
        {"Float3TakesTheFirstThree", [](const CEntity& e) { return Text(e.GetPropertyValueAsFloat3("EXTRA")); }, "1 2 3"},
        {"IntListBlanksAndTabs", [](const CEntity& e) { return Text(e.GetPropertyValueAsIntList("LIST")); }, "[1,2,3]"},
        {"IntListIndexed", [](const CEntity& e) { return Text(e.GetPropertyValueAsIntList("LIST", 1)); }, "[7,8]"},
        {"IntListLongerThan31Characters", [](const CEntity& e) { return Text(e.GetPropertyValueAsIntList("LONGLIST")); },
         "[10,20,30,40,50,60,70,80,90,100,110,120,130,140,150]"},
        {"IntListMissing", [](const CEntity& e) { return Text(e.GetPropertyValueAsIntList("NOPE")); }, "[]"},
        {"IntListIndexPastCount", [](const CEntity& e) { return Text(e.GetPropertyValueAsIntList("LIST", 2)); }, "[]"},
        {"StringListRunsOfSeparators", [](const CEntity& e) { return Text(e.GetPropertyValueAsStringList("WORDS")); }, "[a,b,c]"},
        {"StringListLongerThan31Characters", [](const CEntity& e) { return Text(e.GetPropertyValueAsStringList("LONGWORDS")); },
         "[alpha,beta,gamma,delta,epsilon,zeta,eta,theta]"},
        {"StringListMissing", [](const CEntity& e) { return Text(e.GetPropertyValueAsStringList("NOPE")); }, "[]"},
        {"CountOfAKey", [](const CEntity& e) { return Text(e.GetPropertyCount("dup")); }, "2"},
        {"CountOfAll", [](const CEntity& e) { return Text(e.GetPropertyCount()); }, "22"},
        {"HasProperty", [](const CEntity& e) { return Text(e.HasProperty("flt")) + Text(e.HasProperty("NOPE")); }, "10"},
    };

    class EntityGetter : public testing::TestWithParam<SGetterCase>
    {
    };

    TEST_P(EntityGetter, ReturnsTheValueOrTheFallBack)
    {
        // The entity is built afresh for each row, so no getter can depend on what an earlier row
        // did.
        CEntity entity("e", "E");
        Fill(entity);
        EXPECT_EQ(GetParam().m_Get(entity), GetParam().m_strExpected);
    }

    // The row name becomes part of the test name, so names must be unique within the table and
    // consist of letters and digits.
    INSTANTIATE_TEST_SUITE_P(Getters, EntityGetter, testing::ValuesIn(GETTER_CASES),
                             [](const testing::TestParamInfo<SGetterCase>& info) { return info.param.m_szName; });

    struct SPropertyTextCase
    {
        const char* m_szName;
        // Building the property inside a callable lets the argument's type pick the constructor.
        // That is why the rows cast: a bare 7 would select the int form instead of the unsigned
        // char one, and a bare nullptr would not say which pointer type is meant.
        std::function<CProperty()> m_Make;
        std::string m_strValue;
    };

    void PrintTo(const SPropertyTextCase& row, std::ostream* os) { *os << row.m_szName; }

    // The written form depends on the type. A bool becomes upper-case text, a float has six
    // decimals (1.500000), and a double is as short as its value permits (0.1, 1e+20). An unsigned
    // char is written as a number, not as a character, and a null pointer gives empty text.
    const SPropertyTextCase PROPERTY_TEXT_CASES[] = {
        {"BoolTrue", [] { return CProperty("k", true); }, "TRUE"},
        {"BoolFalse", [] { return CProperty("k", false); }, "FALSE"},
        {"Int", [] { return CProperty("k", -5); }, "-5"},
        {"FloatSixDecimals", [] { return CProperty("k", 1.5f); }, "1.500000"},
        {"DoubleShortest", [] { return CProperty("k", 0.1); }, "0.1"},
        {"DoubleLarge", [] { return CProperty("k", 1e20); }, "1e+20"},
        {"ByteOneDigit", [] { return CProperty("k", static_cast<unsigned char>(7)); }, "7"},
        {"ByteTwoDigits", [] { return CProperty("k", static_cast<unsigned char>(42)); }, "42"},
        {"ByteThreeDigits", [] { return CProperty("k", static_cast<unsigned char>(200)); }, "200"},
        {"NullText", [] { return CProperty("k", static_cast<const char*>(nullptr)); }, ""},
        {"Text", [] { return CProperty("k", std::string("a b")); }, "a b"},
    };

    class PropertyText : public testing::TestWithParam<SPropertyTextCase>
    {
    };

    TEST_P(PropertyText, ConstructorWritesTheValueText)
    {
        const CProperty property = GetParam().m_Make();
        EXPECT_EQ(property.GetName(), "k");
        EXPECT_EQ(property.GetValue(), GetParam().m_strValue);
    }

    INSTANTIATE_TEST_SUITE_P(Constructors, PropertyText, testing::ValuesIn(PROPERTY_TEXT_CASES),
                             [](const testing::TestParamInfo<SPropertyTextCase>& info) { return info.param.m_szName; });

    struct SNumberCase
    {
        const char* m_szName;
        const char* m_szValue;
        bool m_bNumber;
        bool m_bInteger;
    };

    // The whole text has to form the number, so "1.5x" fails although it starts with one, and
    // empty text is no number. The last check passes the length 4 explicitly, because a string
    // built from the literal alone would end at the zero byte and hold just "12".
    TEST(Property, NumberTests)
    {
        const SNumberCase rows[] = {
            {"Float", "1.5", true, false},
            {"Integer", "12", true, true},
            {"Empty", "", false, false},
            {"TrailingLetter", "1.5x", false, false},
            {"Word", "abc", false, false},
        };
        for (const SNumberCase& row : rows)
        {
            const CProperty property("k", row.m_szValue);
            // The row name is streamed into the message because one test walks all rows, and a
            // failure would otherwise not say which text caused it.
            EXPECT_EQ(property.IsNumber(), row.m_bNumber) << row.m_szName;
            EXPECT_EQ(property.IsInteger(), row.m_bInteger) << row.m_szName;
        }
        // A zero byte inside the text is not the end of the number's text.
        EXPECT_FALSE(CProperty("k", std::string("12\0x", 4)).IsInteger());
    }

    // "Component" and "COMPONENT" fall into one category and keep the order in which they were
    // added. The index counts within the category: "b" was added third but is component number 1,
    // as the light between them is skipped.
    TEST(Entity, ChildrenByCategoryIgnoringCaseInOrder)
    {
        CEntity parent("p", "PARENT");
        parent.AddChildEntity(new CEntity("a", "Component"));
        parent.AddChildEntity(new CEntity("l", "LIGHT"));
        parent.AddChildEntity(new CEntity("b", "COMPONENT"));
        EXPECT_EQ(parent.GetChildEntityCount("component"), 2);
        // This has to be an ASSERT, since the next line dereferences the pointer and the test must
        // stop if it is null.
        ASSERT_NE(parent.GetChildEntity("component", 1), nullptr);
        EXPECT_EQ(parent.GetChildEntity("component", 1)->GetName(), "b");
        EXPECT_EQ(parent.GetChildEntity("component", 2), nullptr);
        EXPECT_TRUE(parent.HasChildEntity("light"));
        EXPECT_FALSE(parent.HasChildEntity("camera"));
        EXPECT_EQ(parent.GetChildEntityCount(), 3u);

        std::vector<std::string> names;
        for (const CEntity* pChild : parent.GetChildEntities("component"))
            names.push_back(pChild->GetName());
        EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
        EXPECT_TRUE(parent.GetChildEntities("camera").empty());
    }

    // Properties made from a name and value share one numbering with those handed over as objects,
    // so "b" gets index 1 after "a". Here the index of FindProperty picks among equal names,
    // whereas GetProperty takes the position in the whole list.
    TEST(Entity, PropertyAddedAsObjectIsKeptAndFoundByIndex)
    {
        CEntity entity("e", "E");
        entity.AddProperty("a", 3);
        entity.AddProperty(new CProperty("b", true));
        ASSERT_EQ(entity.GetPropertyCount(), 2);
        EXPECT_EQ(entity.GetPropertyName(1), "b");
        EXPECT_EQ(entity.GetPropertyValue(1), "TRUE");
        // Compares addresses, so the look-up by name has to return the stored property itself and
        // not an equal copy.
        EXPECT_EQ(entity.FindProperty("B"), entity.GetProperty(1));
        EXPECT_EQ(entity.FindProperty("a", 1), nullptr);
    }

    // Keeps adding past the first growth of the lists (15, then 165 slots).
    TEST(Entity, ManyPropertiesAndChildrenAreKept)
    {
        CEntity entity("e", "E");
        // 200 is above both list sizes named above, so properties and children each have to
        // survive more than one growth.
        for (int i = 0; i < 200; ++i)
        {
            entity.AddProperty("k" + std::to_string(i), i);
            entity.AddChildEntity(new CEntity("c" + std::to_string(i), "C"));
        }
        EXPECT_EQ(entity.GetPropertyValueAsInt("k199"), 199);
        // All the children share category C, so number 199 is the last one added. A child lost or
        // moved during growth would shift this index and show up as another name.
        EXPECT_EQ(entity.GetChildEntity("c", 199)->GetName(), "c199");
    }

    // Repeated calls return the same node, and each call replaces its payload. A pointer kept from
    // the first call therefore sees the payload of the second.
    TEST(Entity, TreeNodeIsMadeOnceAndCarriesTheLastPayload)
    {
        CEntity entity("e", "E");
        CEntity other("o", "O");
        auto* pNode = entity.GetTreeNode(&entity);
        EXPECT_EQ(pNode->GetPayload(), &entity);
        EXPECT_EQ(entity.GetTreeNode(&other), pNode);
        EXPECT_EQ(pNode->GetPayload(), &other);
    }

    TEST(Entity, DumpListsPropertiesAndChildren)
    {
        CEntity entity("e", "E");
        entity.AddProperty("k", "v");
        CEntity* pChild = new CEntity("c", "C");
        pChild->AddProperty("n", 1);
        entity.AddChildEntity(pChild);
        ContentTest::CTempFolder folder;
        const std::string strPath = (folder.Get() / "dump.txt").string();
        {
            // The inner block ends the writer's life before the file is opened for reading, so the
            // test does not read while the writer still holds it.
            CDumpWriter writer(strPath);
            entity.Print(writer);
        }
        std::ifstream stream(strPath);
        // The extra parentheses around the first iterator matter: without them the line would
        // declare a function instead of building a string.
        const std::string strDump((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        // A parent is written in full before its children, which are numbered from 0. The child
        // has no children of its own, so no "Entities no" line follows its properties, and its
        // text is indented no deeper than the parent's.
        EXPECT_EQ(strDump, "\tName = e\n\tCategory = E\n\tProperties no = 1\n\t\tk = v\n"
                           "Entities no = 1\n-----------------------------\nChild entity number 0\n-----------------------------\n"
                           "\tName = c\n\tCategory = C\n\tProperties no = 1\n\t\tn = 1\n");
    }
}
