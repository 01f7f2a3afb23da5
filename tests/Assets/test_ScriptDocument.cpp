/*
 * Checks how a script is reached, either as an entry of a content package or as a loose file, and
 * which folder is remembered for it. OpenScript fills a script the caller owns, while a document
 * loads one and hands back the first entity of the wanted category. Package keys must match in
 * case; category names need not.
 */
#include "Assets/kv_ScriptDocument.h"

#include "Content/kv_Entity.h"
#include "Content/kv_PakReader.h"
#include "support/kv_AssetLoadingSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace Korvane;
using namespace AssetLoadingTest;

namespace {

TEST(ScriptFolder, IsTheFolderPartOfTheFileName)
{
    struct SCase
    {
        const char* m_szFileName;
        const char* m_szFolder;
    };
    // Everything up to and including the last separator is kept, and forward slashes come back as
    // backslashes. A bare file name has no folder.
    const SCase cases[] = {
        {"", ""},
        {"Theme.script", ""},
        {"Assets\\Sounds\\Theme.script", "Assets\\Sounds\\"},
        {"C:/Prod/Content/Nodes/Intro/Sequences/Main.script", "C:\\Prod\\Content\\Nodes\\Intro\\Sequences\\"},
        {"Assets\\Sounds\\", "Assets\\Sounds\\"},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.m_szFileName);
        CScript script;
        script.SetFileName(row.m_szFileName);
        EXPECT_EQ(GetScriptFolder(script), row.m_szFolder);
    }
}

class ScriptPackage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With two entries in the package, a read that ran past the first would show up as extra
        // entities.
        const auto path = m_Folder.Write(
            "Fixture.dat", MakePackage({{"Assets\\Sounds\\Theme.script", Entity("SOUND", "Theme") + Entity("SOUND", "Second")},
                                        {"Assets\\Sounds\\Next.script", Entity("SOUND", "Next")}}));
        ASSERT_TRUE(m_Pak.OpenPackage(path.string()));
    }

    CTempFolder m_Folder;
    CPakReader m_Pak;
};

TEST_F(ScriptPackage, OpenScriptReadsOneEntryAndNamesTheScriptAfterItsKey)
{
    CScript script;
    // With a package the key is used and the path in the last argument is ignored; a null package
    // reverses that.
    OpenScript(&m_Pak, "Assets\\Sounds\\Theme.script", script, "unused");
    EXPECT_EQ(script.GetFileName(), "Assets\\Sounds\\Theme.script");
    // The next entry does not leak into this one.
    ASSERT_EQ(script.GetEntityCount(), 2u);
    EXPECT_EQ(script.GetEntity("SOUND", 1)->GetName(), "Second");
}

TEST_F(ScriptPackage, OpenScriptOfAMissingKeyGivesAnEmptyScript)
{
    CScript script;
    // Only the case of the t differs from the stored key. The script still takes the requested
    // name, so a file name is no sign that anything was read.
    OpenScript(&m_Pak, "Assets\\Sounds\\theme.script", script, "unused");
    EXPECT_EQ(script.GetEntityCount(), 0u);
    EXPECT_EQ(script.GetFileName(), "Assets\\Sounds\\theme.script");
}

TEST_F(ScriptPackage, ADocumentFromThePackageHasNoFolderAndTakesTheFirstEntityOfItsCategory)
{
    SScriptDocument document;
    CEntity* pRoot = document.LoadFromPak(&m_Pak, "Assets\\Sounds\\Theme.script", "sound");
    ASSERT_NE(pRoot, nullptr);
    EXPECT_EQ(pRoot, document.m_pRoot);
    EXPECT_EQ(pRoot->GetName(), "Theme");
    // The key has folders in it, yet the document reports none; a document loaded from a loose
    // file does get one.
    EXPECT_EQ(document.m_strFolder, "");

    SScriptDocument otherCategory;
    EXPECT_EQ(otherCategory.LoadFromPak(&m_Pak, "Assets\\Sounds\\Theme.script", "TEXTURE"), nullptr);
    SScriptDocument missing;
    EXPECT_EQ(missing.LoadFromPak(&m_Pak, "Absent", "SOUND"), nullptr);
}

TEST(ScriptFile, LooseScriptsAndDocumentsKeepTheirFolder)
{
    CTempFolder folder;
    const std::string strPath = folder.Write("Sounds\\Theme.script", Entity("SOUND", "Theme")).string();

    CScript script;
    OpenScript(nullptr, "unused", script, strPath);
    EXPECT_NE(script.GetEntity("SOUND", 0), nullptr);

    SScriptDocument document;
    ASSERT_NE(document.LoadFromFile(strPath, "SOUND"), nullptr);
    EXPECT_EQ(document.m_strFolder, GetScriptFolder(script));
    EXPECT_NE(document.m_strFolder.find("Sounds\\"), std::string::npos);

    SScriptDocument missing;
    EXPECT_EQ(missing.LoadFromFile(strPath + ".absent", "SOUND"), nullptr);
}

} // namespace
