/*
 * Follows script text into engine settings and opus and scene descriptions, first with the loaders
 * that read a single file, then through the content source that CreateContent sets up and
 * GetContent hands out. That source is global and reads either a package or loose scripts,
 * depending on the kind it was created with; the ContentSource fixture destroys it after each
 * test. Failures are checked by return value and by the text of GetLastMessage, which later calls
 * can replace, so it is looked at right after the call concerned. The last test runs the sample
 * production through both kinds of source and expects the same values.
 */
#include "Assets/kv_ContentDesc.h"
#include "Content/kv_Content.h"
#include "Content/kv_ContentFolders.h"
#include "Content/kv_ContentPacker.h"
#include "Content/kv_ContentPak.h"
#include "Content/kv_EngineSettings.h"
#include "Content/kv_OpusDescription.h"
#include "Content/kv_PakWriter.h"
#include "Content/kv_SceneDescription.h"
#include "Core/kv_Message.h"
#include "kv_ContentTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace Korvane;
using namespace ContentTest;

namespace
{
    std::vector<uint8_t> Bytes(const std::string& strText)
    {
        return std::vector<uint8_t>(strText.begin(), strText.end());
    }

    // Gives the folder with a separator at its end. CreateContent also takes a root without one,
    // which the loose-script test relies on.
    std::string RootOf(const CTempFolder& folder)
    {
        return folder.Get().string() + static_cast<char>(std::filesystem::path::preferred_separator);
    }

    // Used on messages that contain the path of a temporary folder, where only the tail is known
    // beforehand. The size is compared first, because the subtraction would wrap around for a text
    // shorter than the ending.
    bool EndsWith(const std::string& strText, const std::string& strEnd)
    {
        return strText.size() >= strEnd.size() && strText.compare(strText.size() - strEnd.size(), strEnd.size(), strEnd) == 0;
    }

    // 800 x 600 differs from the default of 1920 x 1080, so a test can tell a value that was read
    // from one that was filled in.
    const std::string ENGINE_SCRIPT = "ENGINE e\n{\n  CONTEXT = GAME\n  render_canvas_width = 800\n  render_canvas_height = 600\n}\n";
    const std::string OPUS_SCRIPT = "OPUS MyOpus\n{\n  STARTUP_SCENE = First\n  SCENE = First\n  SCENE = Second\n}\n";
    const std::string SCENE_SCRIPT = "SCENE PakScene\n{\n  STARTUP_SEQUENCE = Main\n}\n";

    // A script and the settings it has to give. Context 1 is DEMO, 2 is GAME, and 0 stands for a
    // missing or unknown one; a side without a key is expected as 1920 or 1080.
    struct SEngineCase
    {
        const char* m_szName;
        std::string m_strScript;
        int m_iContext;
        uint32_t m_uiWidth;
        uint32_t m_uiHeight;
    };

    // gtest finds this overload through the namespace of the type and prints the row's name in
    // place of the raw bytes of the struct.
    void PrintTo(const SEngineCase& row, std::ostream* os) { *os << row.m_szName; }

    // The context is matched without regard to case, but quotes belong to the value, so a quoted
    // DEMO matches nothing. Sides are taken over without a range check: -720 in 32 unsigned bits
    // becomes 4294967296 - 720 = 4294966576, and a word that is no number becomes 0.
    const SEngineCase ENGINE_CASES[] = {
        {"DemoWithCanvas", "ENGINE e\n{\nCONTEXT = DEMO\nrender_canvas_width = 1280\nrender_canvas_height = 720\n}\n", 1, 1280, 720},
        {"GameWithoutCanvasKeys", "ENGINE e\n{\nCONTEXT = GAME\n}\n", 2, 1920, 1080},
        {"ContextIgnoresCase", "ENGINE e\n{\nCONTEXT = demo\n}\n", 1, 1920, 1080},
        {"QuotedContextIsUnknown", "ENGINE e\n{\nCONTEXT = \"DEMO\"\n}\n", 0, 1920, 1080},
        {"MissingContext", "ENGINE e\n{\nrender_canvas_height = 500\n}\n", 0, 1920, 500},
        {"NoEngineEntity", "OTHER e\n{\nCONTEXT = DEMO\n}\n", 0, 1920, 1080},
        {"FirstEngineEntityCounts", "ENGINE a\n{\nCONTEXT = GAME\n}\nENGINE b\n{\nCONTEXT = DEMO\n}\n", 2, 1920, 1080},
        // Sides no render target can have are read as written; the engine refuses them at start-up.
        {"ZeroWidthIsReadAsItIs", "ENGINE e\n{\nrender_canvas_width = 0\nrender_canvas_height = 720\n}\n", 0, 0, 720},
        {"NegativeHeightReadsAsHugeUnsigned", "ENGINE e\n{\nrender_canvas_width = 1280\nrender_canvas_height = -720\n}\n", 0, 1280,
         4294966576u},
        {"TextWidthReadsAsZero", "ENGINE e\n{\nrender_canvas_width = wide\n}\n", 0, 0, 1080},
        {"WidthPastTheLargestTexture", "ENGINE e\n{\nrender_canvas_width = 16385\n}\n", 0, 16385, 1080},
        {"LargestTextureWidth", "ENGINE e\n{\nrender_canvas_width = 16384\n}\n", 0, 16384, 1080},
    };

    class EngineSettings : public testing::TestWithParam<SEngineCase>
    {
    };

    TEST_P(EngineSettings, AreReadFromTheEngineEntity)
    {
        const SEngineCase& row = GetParam();
        CTempFolder folder;
        const SEngineSettings settings = LoadEngineSettingsFromFile(folder.Write("Engine.script", row.m_strScript).string());
        EXPECT_EQ(settings.m_iContextType, row.m_iContext);
        EXPECT_EQ(settings.m_uiRenderCanvasWidth, row.m_uiWidth);
        EXPECT_EQ(settings.m_uiRenderCanvasHeight, row.m_uiHeight);
    }

    INSTANTIATE_TEST_SUITE_P(Scripts, EngineSettings, testing::ValuesIn(ENGINE_CASES),
                             [](const testing::TestParamInfo<SEngineCase>& info) { return info.param.m_szName; });

    TEST(OpusDescription, NameStartupSceneAndScenesInOrder)
    {
        CTempFolder folder;
        SOpusDescription desc;
        // The second scene key is in lower case and still counts. B is the start-up scene too,
        // which neither adds it to the list again nor moves it to the front.
        EXPECT_TRUE(LoadOpusDescFromFile(
            folder.Write("Opus.script", "OPUS Demo\n{\n STARTUP_SCENE = B\n SCENE = A\n scene = B\n SCENE = C\n}\n").string(), &desc));
        EXPECT_EQ(desc.m_strName, "Demo");
        EXPECT_EQ(desc.m_strStartupScene, "B");
        EXPECT_EQ(desc.m_Scenes, (std::vector<std::string>{"A", "B", "C"}));
    }

    TEST(OpusDescription, MissingStartupSceneGivesTheGetterErrorText)
    {
        CTempFolder folder;
        SOpusDescription desc;
        LoadOpusDescFromFile(folder.Write("Opus.script", "OPUS Demo\n{\n}\n").string(), &desc);
        // A missing key does not leave the field empty: it receives the text the entity's getter
        // returns for a missing string. Testing the start-up scene for emptiness therefore does
        // not detect the missing key.
        EXPECT_EQ(desc.m_strStartupScene, CEntity::MISSING_STRING);
    }

    TEST(OpusDescription, ScriptWithoutOpusLeavesTheDescription)
    {
        CTempFolder folder;
        SOpusDescription desc;
        // Set beforehand, so that a loader which cleared or overwrote the description without
        // finding an OPUS entity would be caught.
        desc.m_strName = "kept";
        EXPECT_FALSE(LoadOpusDescFromFile(folder.Write("Opus.script", "SCENE s\n{\n}\n").string(), &desc));
        EXPECT_EQ(desc.m_strName, "kept");
    }

    TEST(SceneDescription, StartupSequenceIsSetOnlyWhenPresent)
    {
        CTempFolder folder;
        SContentDesc desc;
        // One description goes through two loads. The name is replaced each time, but the sequence
        // changes only if the script has the key, so a caller that reuses a description carries
        // the old sequence along.
        desc.m_strStartupSequence = "previous";
        LoadSceneDescFromFile(folder.Write("a.script", "SCENE One\n{\n}\n").string(), &desc);
        EXPECT_EQ(desc.m_strName, "One");
        EXPECT_EQ(desc.m_strStartupSequence, "previous");
        LoadSceneDescFromFile(folder.Write("b.script", "SCENE Two\n{\n STARTUP_SEQUENCE = Intro\n}\n").string(), &desc);
        EXPECT_EQ(desc.m_strName, "Two");
        EXPECT_EQ(desc.m_strStartupSequence, "Intro");
    }

    TEST(SceneDescription, ScriptWithoutSceneLeavesTheDescription)
    {
        CTempFolder folder;
        SContentDesc desc;
        desc.m_strName = "kept";
        desc.m_strStartupSequence = "also kept";
        // The OPUS entity does hold a STARTUP_SEQUENCE, so this also shows that the key is not
        // picked up from an entity of another category.
        EXPECT_FALSE(LoadSceneDescFromFile(folder.Write("c.script", "OPUS o\n{\n STARTUP_SEQUENCE = Other\n}\n").string(), &desc));
        // An empty file ends the same way: the result is false and both fields stay as they were.
        EXPECT_FALSE(LoadSceneDescFromFile(folder.Write("d.script", "").string(), &desc));
        EXPECT_EQ(desc.m_strName, "kept");
        EXPECT_EQ(desc.m_strStartupSequence, "also kept");
    }

    TEST(ContentFolders, LooseLayoutUnderTheRoot)
    {
        SContentFolders folders;
        // The root comes without a separator at its end, yet each folder below is returned with
        // one, so a file name can be appended directly.
        folders.Setup("C:\\Demo");
        EXPECT_EQ(folders.GetFolder(SContentFolders::FOLDER_ROOT).GetFullPath(), "C:\\Demo\\");
        EXPECT_EQ(folders.GetContentFolder(), "C:\\Demo\\Content\\");
        EXPECT_EQ(folders.GetAssetsFolder(), "C:\\Demo\\Content\\Assets\\");
        EXPECT_EQ(folders.GetNodesFolder(), "C:\\Demo\\Content\\Nodes\\");
        EXPECT_EQ(folders.GetFolder(SContentFolders::FOLDER_OPUS).GetFullPath(), "C:\\Demo\\Content\\Nodes\\Opus\\");
        EXPECT_EQ(folders.GetNodesPath().GetFolder(), "C:\\Demo\\Content\\Nodes\\");
    }

    // A working folder too long to be had gives the empty root: the content
    // then stays relative to the current directory, never the drive's root.
    TEST(ContentFolders, EmptyRootStaysRelative)
    {
        SContentFolders folders;
        folders.Setup("");
        // No separator is added to an empty root; with one, the folders below would start with a
        // backslash.
        EXPECT_EQ(folders.GetFolder(SContentFolders::FOLDER_ROOT).GetFullPath(), "");
        EXPECT_EQ(folders.GetContentFolder(), "Content\\");
        EXPECT_EQ(folders.GetAssetsFolder(), "Content\\Assets\\");
        EXPECT_EQ(folders.GetNodesFolder(), "Content\\Nodes\\");
    }

    class ContentSource : public testing::Test
    {
    protected:
        // Runs even if an assertion ended the test early, and also after tests that never got a
        // source, so DestroyContent has to cope with having nothing to destroy.
        void TearDown() override { DestroyContent(); }

        // A package in the folder named after the stem "Quellory".
        void WritePackage(const CTempFolder& folder, const std::vector<std::pair<std::string, std::string>>& entries)
        {
            CPakWriter writer;
            for (const auto& [strKey, strText] : entries)
                writer.AddEntry(strKey, strKey, Bytes(strText));
            std::string strError;
            ASSERT_TRUE(writer.WriteFile((folder.Get() / "Quellory.dat").string(), strError)) << strError;
        }
    };

    TEST_F(ContentSource, PackageGivesEngineOpusAndTheFixedSceneKey)
    {
        CTempFolder folder;
        WritePackage(folder, {{"Engine.script", ENGINE_SCRIPT},
                              {"Nodes\\Opus.script", OPUS_SCRIPT},
                              {"Nodes\\Scene_Quellory.script", SCENE_SCRIPT},
                              {"Nodes\\Other.script", "SCENE Other\n{\n}\n"}});
        ASSERT_TRUE(CreateContent(RootOf(folder), "Title", "Quellory", CONTENT_KIND_PAK));
        CContent* pContent = GetContent();
        ASSERT_NE(pContent, nullptr);
        EXPECT_EQ(pContent->GetKind(), CONTENT_KIND_PAK);

        const SEngineSettings settings = pContent->LoadEngine();
        EXPECT_EQ(settings.m_iContextType, ENGINE_CONTEXT_GAME);
        EXPECT_EQ(settings.m_uiRenderCanvasWidth, 800u);
        EXPECT_EQ(settings.m_uiRenderCanvasHeight, 600u);

        SOpusDescription opus;
        EXPECT_TRUE(pContent->LoadOpus(&opus));
        EXPECT_EQ(opus.m_strName, "MyOpus");
        EXPECT_EQ(opus.m_Scenes, (std::vector<std::string>{"First", "Second"}));

        SContentDesc scene;
        // A package does not go by the scene name it is asked for: it reads
        // Nodes\Scene_Quellory.script. Other.script is in the package as well and holds a scene
        // named Other, so getting PakScene shows which of the two entries was read.
        EXPECT_TRUE(pContent->LoadScene("Other.script", &scene));
        EXPECT_EQ(scene.m_strName, "PakScene");
        EXPECT_EQ(scene.m_strStartupSequence, "Main");
    }

    // The engine entry ends inside its entity; the next entry must not finish it.
    TEST_F(ContentSource, EngineEntryDoesNotReadIntoTheNextEntry)
    {
        CTempFolder folder;
        // The first entry lacks its closing brace, and the second holds just the lines that would
        // complete it. A reader running past the end of the first would find a width of 5; the
        // expected 1920 shows that it stops there, while the context read before that point still
        // counts.
        WritePackage(folder, {{"Engine.script", "ENGINE e\n{\n  CONTEXT = DEMO\n"}, {"Engine.scriptz", "render_canvas_width = 5\n}\n"}});
        ASSERT_TRUE(CreateContent(RootOf(folder), "Title", "Quellory", CONTENT_KIND_PAK));
        const SEngineSettings settings = GetContent()->LoadEngine();
        EXPECT_EQ(settings.m_iContextType, ENGINE_CONTEXT_DEMO);
        EXPECT_EQ(settings.m_uiRenderCanvasWidth, 1920u);
    }

    TEST_F(ContentSource, PackageWithoutTheScriptsGivesTheDefaults)
    {
        CTempFolder folder;
        WritePackage(folder, {});
        ASSERT_TRUE(CreateContent(RootOf(folder), "Title", "Quellory", CONTENT_KIND_PAK));
        // A package with no entries still opens. The engine settings quietly fall back to their
        // defaults, whereas the opus and the scene return false and leave a message naming the key
        // that was looked for.
        const SEngineSettings settings = GetContent()->LoadEngine();
        EXPECT_EQ(settings.m_iContextType, ENGINE_CONTEXT_NONE);
        EXPECT_EQ(settings.m_uiRenderCanvasWidth, 1920u);
        EXPECT_EQ(settings.m_uiRenderCanvasHeight, 1080u);
        SOpusDescription opus;
        EXPECT_FALSE(GetContent()->LoadOpus(&opus));
        EXPECT_TRUE(opus.m_Scenes.empty());
        EXPECT_TRUE(EndsWith(GetLastMessage(), "Quellory.dat has no entry Nodes\\Opus.script (it holds 0 entries)"))
            << GetLastMessage();
        SContentDesc scene;
        EXPECT_FALSE(GetContent()->LoadScene("Any.script", &scene));
        EXPECT_TRUE(EndsWith(GetLastMessage(), "has no entry Nodes\\Scene_Quellory.script (it holds 0 entries)"))
            << GetLastMessage();
    }

    // Start-up says which script lacked what: the entry or file, or the entity in it.
    TEST_F(ContentSource, MissingOpusAndSceneEntitiesAreNamedWithTheirSource)
    {
        CTempFolder folder;
        // Two ways to lack the entity although the entry exists: the opus script holds one of
        // another category, and the scene script is empty.
        WritePackage(folder, {{"Nodes\\Opus.script", "SCENE NotAnOpus\n{\n}\n"}, {"Nodes\\Scene_Quellory.script", ""}});
        ASSERT_TRUE(CreateContent(RootOf(folder), "Title", "Quellory", CONTENT_KIND_PAK));
        SOpusDescription opus;
        EXPECT_FALSE(GetContent()->LoadOpus(&opus));
        // The start and the end of the message are checked apart, because the path of the
        // temporary folder stands between them.
        EXPECT_EQ(std::string(GetLastMessage()).rfind("Entry Nodes\\Opus.script of package ", 0), 0u) << GetLastMessage();
        EXPECT_TRUE(EndsWith(GetLastMessage(), "Quellory.dat holds no OPUS entity")) << GetLastMessage();
        SContentDesc scene;
        EXPECT_FALSE(GetContent()->LoadScene("Any.script", &scene));
        EXPECT_TRUE(EndsWith(GetLastMessage(), "Quellory.dat holds no SCENE entity")) << GetLastMessage();

        folder.Write("Content/Nodes/Opus.script", "// nothing but a comment\n");
        // Replaces the package source while it is still in place, without a DestroyContent in
        // between; from here on the answers come from the loose scripts.
        ASSERT_TRUE(CreateContent(RootOf(folder), "Title", "Quellory", CONTENT_KIND_SCRIPTS));
        EXPECT_FALSE(GetContent()->LoadOpus(&opus));
        EXPECT_EQ(std::string(GetLastMessage()).rfind("File ", 0), 0u) << GetLastMessage();
        EXPECT_TRUE(EndsWith(GetLastMessage(), "Opus.script holds no OPUS entity")) << GetLastMessage();
        // A loose source opens the scene under the name it is given, so the failure is reported as
        // a file that cannot be loaded and not as a missing entity.
        EXPECT_FALSE(GetContent()->LoadScene("Gone.script", &scene));
        EXPECT_EQ(std::string(GetLastMessage()).rfind("Can't load file: ", 0), 0u) << GetLastMessage();
        EXPECT_TRUE(EndsWith(GetLastMessage(), "Gone.script")) << GetLastMessage();
    }

    TEST_F(ContentSource, EmptyRootReadsThePackageOfTheCurrentDirectory)
    {
        CTempFolder folder;
        WritePackage(folder, {{"Nodes\\Opus.script", OPUS_SCRIPT}});
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(folder.Get());
        const bool bCreated = CreateContent("", "Title", "Quellory", CONTENT_KIND_PAK);
        // The current directory belongs to the whole process, so it is put back before the
        // assertion below can leave the test. Windows also refuses to remove a folder while it is
        // the current one.
        std::filesystem::current_path(previous);
        ASSERT_TRUE(bCreated) << GetLastMessage();
        SOpusDescription opus;
        // The opus is read after the directory has been changed back, so the source cannot depend
        // on finding the package by its relative name again.
        EXPECT_TRUE(GetContent()->LoadOpus(&opus));
        EXPECT_EQ(opus.m_strName, "MyOpus");
    }

    TEST_F(ContentSource, MissingPackageFailsWithTheOpenMessage)
    {
        CTempFolder folder;
        // Blanks the message so that a text from an earlier test cannot pass the checks. The first
        // argument is a format string, hence the "%s".
        SetLastMessage("%s", "");
        EXPECT_FALSE(CreateContent(RootOf(folder), "Title", "Quellory", CONTENT_KIND_PAK));
        EXPECT_EQ(GetContent(), nullptr);
        const std::string strMessage = GetLastMessage();
        EXPECT_EQ(strMessage.rfind("Can't open file: ", 0), 0u) << strMessage;
        EXPECT_TRUE(EndsWith(strMessage, "Quellory.dat in mode: rb")) << strMessage;
    }

    TEST_F(ContentSource, CorruptPackageFailsSayingWhichAndWhy)
    {
        // Each row breaks the package at another point. The header takes 20 bytes: a 4-byte tag, a
        // 32-bit number, the 32-bit record count and the 64-bit directory offset. The second row
        // is a bare header that points to offset 100000; the third points to 20, right behind the
        // header, where only 5 bytes follow and the first of its two records cannot be completed.
        const struct
        {
            const char* m_szName;
            std::string m_strBytes;
            const char* m_szWhy;
        } rows[] = {
            {"ShorterThanTheHeader", "PAK0", "the file holds 4 bytes, less than the 20-byte header"},
            {"DirectoryPastTheEnd", std::string("PAK0") + U32(1) + U32(3) + U64(100000),
             "the directory offset 100000 lies past the end of the 20-byte file"},
            {"RecordCutOff", std::string("PAK0") + U32(1) + U32(2) + U64(20) + U32(1) + "a",
             "directory record 1 of 2 is cut off by the end of the file"},
        };
        for (const auto& row : rows)
        {
            SCOPED_TRACE(row.m_szName);
            CTempFolder folder;
            folder.Write("Quellory.dat", row.m_strBytes);
            // Blanked for each row, so the reason found below must come from this package and not
            // from the row before.
            SetLastMessage("%s", "");
            EXPECT_FALSE(CreateContent(RootOf(folder), "Title", "Quellory", CONTENT_KIND_PAK));
            EXPECT_EQ(GetContent(), nullptr);
            const std::string strMessage = GetLastMessage();
            EXPECT_EQ(strMessage.rfind("Can't read package: ", 0), 0u) << strMessage;
            EXPECT_NE(strMessage.find("Quellory.dat: "), std::string::npos) << strMessage;
            EXPECT_TRUE(EndsWith(strMessage, row.m_szWhy)) << strMessage;
        }
    }

    TEST_F(ContentSource, UnknownKindFails)
    {
        CTempFolder folder;
        // The folder is empty, so a source that went looking for files first would complain about
        // a missing one; the message names the kind instead.
        EXPECT_FALSE(CreateContent(RootOf(folder), "Title", "Quellory", 7));
        EXPECT_EQ(GetContent(), nullptr);
        EXPECT_EQ(std::string(GetLastMessage()), "Unknown content kind: 7");
    }

    TEST_F(ContentSource, LooseScriptsUnderContentAndTheSceneByName)
    {
        CTempFolder folder;
        folder.Write("Content/Engine.script", ENGINE_SCRIPT);
        folder.Write("Content/Nodes/Opus.script", OPUS_SCRIPT);
        folder.Write("Content/Nodes/Intro.script", "SCENE Intro\n{\n}\n");
        folder.Write("Content/Nodes/Scene_Quellory.script", SCENE_SCRIPT);
        // Without a trailing separator: the source adds one.
        ASSERT_TRUE(CreateContent(folder.Get().string(), "Title", "Quellory", CONTENT_KIND_SCRIPTS));
        CContent* pContent = GetContent();
        ASSERT_NE(pContent, nullptr);
        EXPECT_EQ(pContent->GetKind(), CONTENT_KIND_SCRIPTS);
        EXPECT_EQ(pContent->LoadEngine().m_uiRenderCanvasWidth, 800u);
        SOpusDescription opus;
        EXPECT_TRUE(pContent->LoadOpus(&opus));
        EXPECT_EQ(opus.m_strStartupScene, "First");
        SContentDesc scene;
        // Both Intro.script and Scene_Quellory.script exist, so the name Intro shows that a loose
        // source follows the name it is given, where a package would read Scene_Quellory.
        EXPECT_TRUE(pContent->LoadScene("Intro.script", &scene));
        EXPECT_EQ(scene.m_strName, "Intro");
    }

    // The production shipped with the player, packed as the build packs it and
    // read as the player reads it, and read loose.
    TEST_F(ContentSource, SampleProductionReadsFromPackageAndLoose)
    {
        // KV_SOURCE_DIR has to come from the build and point to the root of the source tree.
        const std::filesystem::path source = std::filesystem::path(KV_SOURCE_DIR) / "content" / "Quellory";
        ASSERT_TRUE(std::filesystem::is_directory(source)) << source.string();
        CTempFolder folder;
        CContentPacker packer;
        ASSERT_TRUE(packer.Pack(source, folder.Get() / "Quellory.dat")) << packer.GetError();
        // The loose copy goes into Content beside the package, where a loose source looks for its
        // scripts, so one root folder serves both kinds.
        std::filesystem::copy(source, folder.Get() / "Content", std::filesystem::copy_options::recursive);

        for (const int iKind : {CONTENT_KIND_PAK, CONTENT_KIND_SCRIPTS})
        {
            ASSERT_TRUE(CreateContent(RootOf(folder), "Quellory", "Quellory", iKind)) << GetLastMessage();
            const SEngineSettings settings = GetContent()->LoadEngine();
            EXPECT_EQ(settings.m_iContextType, ENGINE_CONTEXT_DEMO) << iKind;
            EXPECT_EQ(settings.m_uiRenderCanvasWidth, 1280u) << iKind;
            EXPECT_EQ(settings.m_uiRenderCanvasHeight, 720u) << iKind;
            SOpusDescription opus;
            EXPECT_TRUE(GetContent()->LoadOpus(&opus)) << iKind;
            EXPECT_EQ(opus.m_strName, "Quellory") << iKind;
            EXPECT_EQ(opus.m_strStartupScene, "Scene_Quellory") << iKind;
            SContentDesc scene;
            // The opus names its scene without an extension, so it is added here to form the file
            // name that the loose source opens. The package source reads its one scene key either
            // way.
            EXPECT_TRUE(GetContent()->LoadScene(opus.m_strStartupScene + ".script", &scene)) << iKind;
            EXPECT_EQ(scene.m_strName, "Scene_Quellory") << iKind;
            // Ends each pass without a source, so the next kind starts from nothing. TearDown then
            // calls it once more after the last pass.
            DestroyContent();
        }
    }
}
