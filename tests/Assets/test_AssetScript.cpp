/*
 * Runs asset scripts from packages and from loose files and checks which entities reach the
 * readers, in what order and under which key. The tests keep a CRecordingReaders object alive
 * during a load and look at the read log afterwards. The fixture writes a package for each run and
 * interprets one entry of it into a node, while the object script tests call LoadObjects3DScript
 * directly, with a package reader or with null for loose files. Several tests also store decoy
 * scripts, so that a wrong folder or a wrong key shows up as an extra name in the log.
 */
#include "Assets/kv_AssetScript.h"

#include "Assets/kv_AssetsManager.h"
#include "Content/kv_PakReader.h"
#include "Scene/kv_EngineNode.h"
#include "Scene/kv_EventLinkable.h"
#include "Scene/kv_EventsGraph.h"
#include "Scene/kv_Scene.h"
#include "Scene/kv_Triggerable.h"
#include "support/kv_AssetLoadingSupport.h"

#include "Core/kv_Message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Korvane;
using namespace AssetLoadingTest;

namespace {

// Runs one asset script stored in a package, as a node's loading does.
class AssetScriptPackage : public ::testing::Test
{
protected:
    // Loads into whatever m_pNode points to, so a test can swap the node before the call. A failed
    // ASSERT in here leaves this helper and not the calling test.
    void Run(const PakEntries& entries, const std::string& strKey)
    {
        const auto path = m_Folder.Write("Fixture.dat", MakePackage(entries));
        ASSERT_TRUE(m_Pak.OpenPackage(path.string()));
        // Makes sure the entry exists before its offset and size are asked for.
        ASSERT_TRUE(m_Pak.Seek(strKey));
        RunAssetScriptPak(&m_Pak, m_pNode, m_Pak.GetOffset(strKey), m_Pak.GetSize(strKey));
    }

    // Releases the node m_pNode names at that moment. A test that points it at a local node has to
    // release that node itself and set the pointer back to m_Opus, or this would use an object
    // that is already destroyed.
    void TearDown() override { m_pNode->Release(); }

    // Members are destroyed in reverse order, so the package reader is gone before the folder that
    // holds its file.
    CTempFolder m_Folder;
    CRecordingReaders m_Readers;
    CPakReader m_Pak;
    CEngineNode m_Opus{CEngineNode::NODE_KIND_OPUS};
    CEngineNode* m_pNode = &m_Opus;
};

// Apart from the two direct sounds, the categories with a reader stand in the script in the
// reverse of the expected order, so reading in file order could not give the same list. "Sound"
// and "sound" are both read, which shows that the category's case does not matter.
TEST_F(AssetScriptPackage, CategoriesAreReadInTheFixedOrderNotInFileOrder)
{
    const std::string strScript = Entity("material_tree", "M") + Entity("texture_tree", "TextureTree") +
                                  Entity("effect", "Effect") + Entity("technique_state", "TechniqueState") +
                                  Entity("technique", "Technique") + Entity("pipeline_state", "PipelineState") +
                                  Entity("vertex_shader", "Shader") + Entity("sprite", "Sprite") +
                                  Entity("graphics_material", "Material") + Entity("texture_atlas", "Atlas") +
                                  Entity("Sound", "Direct") + Entity("CONTEXT", "C") +
                                  Entity("ASSETS", "List", "SOUND = Listed\n") + Entity("sound", "Direct2");
    Run({{"Nodes\\Intro\\Assets\\Sounds.script", strScript},
         {"Assets\\Sounds\\Listed.script", Entity("SOUND", "Listed")}},
        "Nodes\\Intro\\Assets\\Sounds.script");

    // The entry from the ASSETS list comes before the script's own sounds, although the list
    // stands after "Direct" in the text. Within one category file order holds: Direct, then
    // Direct2. The material tree, the shader and the CONTEXT entity leave no entry.
    const std::vector<std::string> expected = {"Listed",    "Direct",         "Direct2",   "Atlas",
                                               "Material",  "Sprite",         "PipelineState", "Technique",
                                               "TechniqueState", "Effect",    "TextureTree"};
    EXPECT_EQ(GetReadEntities(), expected);

    // The interpreter hands its own entities no key.
    ASSERT_EQ(GetReadLog().size(), expected.size());
    // The key is built from the list's category and value: SOUND = Listed leads to the package
    // entry Assets\Sounds\Listed.script.
    EXPECT_EQ(GetReadLog()[0].m_strKey, "Assets\\Sounds\\Listed.script");
    EXPECT_EQ(GetReadLog()[1].m_strKey, "");
    EXPECT_TRUE(GetReadLog()[1].m_bHasPak);

    // Listed, Direct and Direct2, filed in the order they were read.
    ASSERT_EQ(m_Opus.GetSounds().GetCount(), 3u);
    EXPECT_EQ(m_Opus.GetSounds().Get(0)->GetName(), "Listed");
    EXPECT_EQ(m_Opus.GetSounds().Get(2)->GetName(), "Direct2");
    EXPECT_EQ(m_Opus.GetTextureAtlases().GetCount(), 1u);
    EXPECT_EQ(m_Opus.GetGraphicsMaterials().GetCount(), 1u);
    EXPECT_EQ(m_Opus.GetSprites().GetCount(), 1u);
    EXPECT_EQ(m_Opus.GetTechniqueStates().GetCount(), 1u);
    EXPECT_EQ(m_Opus.GetEffects().GetCount(), 1u);
    EXPECT_EQ(m_Opus.GetTextureTrees().GetCount(), 1u);
}

// The first scene also nests a texture and a sprite, so this covers children of such a category as
// well as the category itself.
TEST_F(AssetScriptPackage, CategoriesWithoutAReaderMakeNothing)
{
    const std::string strScript = Entity("scene", "Legacy", "texture T\n{\n}\nsprite S\n{\nfilepath = x\n}\n") +
                                  Entity("scene", "Second") + Entity("CONTEXT", "C") + Entity("vertex_shader", "V") +
                                  Entity("geometry_shader", "G") + Entity("pixel_shader", "P") +
                                  Entity("blend_tree", "B") + Entity("particles", "Q") + Entity("unheard_of", "U");
    Run({{"Key", strScript}}, "Key");
    EXPECT_TRUE(GetReadLog().empty());
}

// One script and the exact message its load must leave behind.
struct SLegacySceneRow
{
    const char* m_szName;
    std::string m_strScript;
    const char* m_szMessage; // empty: no message
};

// GoogleTest finds this through the row's namespace and prints the name in place of the struct's
// raw bytes.
void PrintTo(const SLegacySceneRow& row, std::ostream* pOut) { *pOut << row.m_szName; }

// Has to stay above the table: objects of one source file are initialised in the order of their
// definitions, and the rows build their scripts from this string.
const std::string LEGACY_OBJECTS = Entity("object3D", "Root", "PARENT_ID = -1\n") +
                                   Entity("object3D", "Child", "PARENT_ID = 0\n");

// The legacy scene section's objects, which would hang under one another by
// PARENT_ID, make nothing; the load says so, naming the script (the package
// form has no file name: the node stands for it).
const SLegacySceneRow LEGACY_SCENE_ROWS[] = {
    {"ObjectChildrenAreSaidToBeIgnored", Entity("scene", "Legacy", LEGACY_OBJECTS),
     "Scene section of an asset script of node \"Intro\": objects ignored (2 object3D; objects have no hierarchy)"},
    {"AnyCaseOfTheCategories", Entity("Scene", "Legacy", Entity("OBJECT3D", "Lone")),
     "Scene section of an asset script of node \"Intro\": objects ignored (1 object3D; objects have no hierarchy)"},
    {"ASectionWithoutObjectsSaysNothing", Entity("scene", "Legacy", Entity("texture", "T")), ""},
    {"OnlyTheFirstSectionIsRead", Entity("scene", "First") + Entity("scene", "Second", LEGACY_OBJECTS), ""},
};

// The fixture already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class LegacySceneSection : public AssetScriptPackage, public ::testing::WithParamInterface<SLegacySceneRow>
{
};

TEST_P(LegacySceneSection, SaysItsObjectsAreIgnored)
{
    const SLegacySceneRow& row = GetParam();
    // The message quotes the node's name, so it must be set before the run.
    m_Opus.SetName("Intro");
    // Rows that expect silence compare with an empty text, which a message left by an earlier test
    // would spoil.
    ClearLastMessage();
    Run({{"Key", row.m_strScript}}, "Key");
    // Compares the whole text, not the pointers. An empty expectation therefore means that no
    // message was given, as when the objects stand in the second scene section.
    EXPECT_STREQ(GetLastMessage(), row.m_szMessage);
    EXPECT_TRUE(GetReadLog().empty());
    EXPECT_EQ(m_Opus.GetActorCount(), 0u);
}

// The names become part of the test names, so they must differ and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Rows, LegacySceneSection, ::testing::ValuesIn(LEGACY_SCENE_ROWS),
                         [](const ::testing::TestParamInfo<SLegacySceneRow>& info) { return info.param.m_szName; });

// With a file to point to, the message gives the script's full path where the package form gives
// the node's name.
TEST(LegacySceneSectionFile, NamesTheLooseScript)
{
    CTempFolder folder;
    CEngineNode node{CEngineNode::NODE_KIND_SCENE};
    const std::string strPath =
        folder.Write("Objects3D.script", Entity("scene", "Legacy", Entity("object3D", "Lone", "PARENT_ID = -1\n"))).string();
    ClearLastMessage();
    RunAssetScriptFile(strPath, &node);
    EXPECT_EQ(std::string(GetLastMessage()),
              "Scene section of " + strPath + ": objects ignored (1 object3D; objects have no hierarchy)");
    EXPECT_EQ(node.GetActorCount(), 0u);
    node.Release();
}

TEST_F(AssetScriptPackage, ObjectsOfAPackageFormScriptAreNotLookedFor)
{
    // A script read from a package entry has no file name, so there is no folder
    // its object scripts could be found in.
    Run({{"Key", Entity("objects3D", "O", "object3D = Cube\n")},
         {"Objects3D\\Cube.script", Entity("object3D", "Cube")}},
        "Key");
    // The package does hold Objects3D\Cube.script, so an empty log means it was not looked for,
    // not that it was missing.
    EXPECT_TRUE(GetReadLog().empty());
}

// An event method that counts how often it is linked.
class CLinkCountingMethod : public CAsset, public CTriggerable, public IEventLinkable
{
public:
    CLinkCountingMethod() : CAsset(ASSET_KIND_METHOD), CTriggerable(TRIGGERABLE_EVENT_METHOD) {}
    void Trigger() override {}
    void Link() override { ++m_iLinks; }
    int m_iLinks = 0;
};

TEST_F(AssetScriptPackage, AMaterialTreeLinksTheEventsOfAScene)
{
    CScene scene;
    m_pNode = &scene;
    CLinkCountingMethod* pMethod = new CLinkCountingMethod();
    // The test does not delete the method after handing it over, so it reads the link count before
    // the scene is released.
    scene.AddAsset(pMethod);
    Run({{"Key", Entity("material_tree", "M", "diffuse = x\nfunction F\n{\n}\n")}}, "Key");
    // Linked once and no longer pending. The tree's own function F adds no method: the count below
    // stays at the one filed by hand.
    EXPECT_EQ(pMethod->m_iLinks, 1);
    EXPECT_EQ(scene.GetPendingMethods().GetCount(), 0u);
    EXPECT_EQ(scene.GetMethods().GetCount(), 1u);
    // Released here and the pointer set back, because the scene ends with this test while TearDown
    // still uses m_pNode.
    scene.Release();
    m_pNode = &m_Opus;
}

// Every function of a material tree builds its method, and none outlives the
// step: nothing is filed, and nothing is left behind (the leak checker of the
// sanitised build reports any method that is not freed).
TEST_F(AssetScriptPackage, AMaterialTreesFunctionsLeaveNothingBehind)
{
    CScene scene;
    m_pNode = &scene;
    std::string strFunctions;
    // Each name becomes a function block of the same tree. ANIMATION and ENVELOPE are written into
    // all nine blocks, whatever the function, so one text pattern serves them.
    for (const char* szFunction : {"SetBackgroundImage", "SetBackgroundColor", "PlaySound", "StopSound", "PlayAnimation",
                                   "StopAnimation", "GetGlobalTime", "GetEnvelopeValue", "Unknown"})
        strFunctions += std::string("function F\n{\nFUNCTION = ") + szFunction + "\nANIMATION = A\nENVELOPE = E\n}\n";
    Run({{"Key", Entity("material_tree", "M", "FLOAT V\n{\nVALUE = 1\n}\n" + strFunctions)}}, "Key");
    EXPECT_EQ(scene.GetMethods().GetCount(), 0u);
    EXPECT_EQ(scene.GetPendingMethods().GetCount(), 0u);
    // The tree's FLOAT V does not become a variable of the scene either.
    EXPECT_EQ(scene.GetVariables().GetCount(), 0u);
    EXPECT_EQ(scene.GetEventsGraph()->GetMethods().GetCount(), 0u);
    scene.Release();
    m_pNode = &m_Opus;
}

// The node is no scene here. The sound shows that a script with such a tree still has its other
// entities read.
TEST_F(AssetScriptPackage, AMaterialTreeOfTheOpusLinksNothing)
{
    Run({{"Key", Entity("material_tree", "M") + Entity("sound", "After")}}, "Key");
    const std::vector<std::string> expected = {"After"};
    EXPECT_EQ(GetReadEntities(), expected);
}

TEST(Objects3DFolder, ObjectScriptsLieBesideTheAssetsFolder)
{
    struct SCase
    {
        const char* m_szFileName;
        const char* m_szExpected;
    };
    const SCase cases[] = {
        {"Nodes\\Intro\\Assets\\Objects3D.script", "Nodes\\Intro\\Objects3D\\"},
        {"C:\\Prod\\Content\\Nodes\\Intro\\Assets\\Objects3D.script", "C:\\Prod\\Content\\Nodes\\Intro\\Objects3D\\"},
        {"Objects3D.script", "Objects3D\\"},
        {"", ""},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.m_szFileName);
        CScript script;
        // No file is loaded; the answer comes from the text of the name.
        script.SetFileName(row.m_szFileName);
        EXPECT_EQ(GetObjects3DFolder(script), row.m_szExpected);
    }
}

// Ship has a script in the right folder but is listed under mesh, so it is not read. Ball shows
// that the key's case is ignored, and Absent has no entry and adds nothing. The second Cube,
// beside the list itself, would be logged as "Inside" if the wrong folder were used.
TEST(Objects3DScript, PackageObjectsComeFromTheNodesObjectsFolder)
{
    CTempFolder folder;
    CRecordingReaders readers;
    const auto path = folder.Write(
        "Fixture.dat",
        MakePackage({{"Nodes\\Intro\\Assets\\Objects3D.script",
                      Entity("objects3D", "O", "object3D = Cube\nmesh = Ship\nObject3D = Ball\nobject3D = Absent\n")},
                     {"Nodes\\Intro\\Objects3D\\Cube.script", Entity("object3D", "Cube")},
                     {"Nodes\\Intro\\Objects3D\\Ship.script", Entity("object3D", "Ship")},
                     {"Nodes\\Intro\\Objects3D\\Ball.script", Entity("object3D", "Ball")},
                     {"Nodes\\Intro\\Assets\\Objects3D\\Cube.script", Entity("object3D", "Inside")}}));
    CPakReader pak;
    ASSERT_TRUE(pak.OpenPackage(path.string()));
    CEngineNode node(CEngineNode::NODE_KIND_OPUS);
    LoadObjects3DScript("Nodes\\Intro\\Assets\\Objects3D.script", &node, &pak);

    const std::vector<std::string> expected = {"Cube", "Ball"};
    EXPECT_EQ(GetReadEntities(), expected);
    ASSERT_EQ(GetReadLog().size(), 2u);
    EXPECT_EQ(GetReadLog()[0].m_strKey, "Nodes\\Intro\\Objects3D\\Cube.script");
}

// A null reader selects loose files, and the script is then named by its full path.
TEST(Objects3DScript, LooseObjectsComeFromBesideTheAssetsFolder)
{
    CTempFolder folder;
    CRecordingReaders readers;
    folder.Write("Nodes\\Intro\\Assets\\Objects3D.script", Entity("objects3D", "O", "object3D = Cube\n"));
    folder.Write("Nodes\\Intro\\Objects3D\\Cube.script", Entity("object3D", "Cube"));
    folder.Write("Nodes\\Intro\\Assets\\Objects3D\\Cube.script", Entity("object3D", "Inside"));
    CEngineNode node(CEngineNode::NODE_KIND_OPUS);
    LoadObjects3DScript(folder.GetRoot() + "Nodes\\Intro\\Assets\\Objects3D.script", &node, nullptr);

    const std::vector<std::string> expected = {"Cube"};
    EXPECT_EQ(GetReadEntities(), expected);
}

TEST(Objects3DScript, LooseObjectNamesThatLeaveTheNodeAreRefused)
{
    CTempFolder folder;
    CRecordingReaders readers;
    folder.Write("Nodes\\Intro\\Assets\\Objects3D.script",
                 Entity("objects3D", "O", "object3D = ..\\..\\..\\Outside\nobject3D = Cube\nobject3D = ../Shared\n"));
    folder.Write("Outside.script", Entity("object3D", "Outside"));
    folder.Write("Nodes\\Shared.script", Entity("object3D", "Shared"));
    folder.Write("Nodes\\Intro\\Objects3D\\Cube.script", Entity("object3D", "Cube"));
    CEngineNode node(CEngineNode::NODE_KIND_OPUS);
    ClearLastMessage();
    LoadObjects3DScript(folder.GetRoot() + "Nodes\\Intro\\Assets\\Objects3D.script", &node, nullptr);

    const std::vector<std::string> expected = {"Cube"};
    EXPECT_EQ(GetReadEntities(), expected);
    const std::string strMessage = GetLastMessage();
    // Searching backwards from position 0 can match at the start alone, so this is a prefix test.
    // The last refused name is the one in the message.
    EXPECT_EQ(strMessage.rfind("Can't load object \"../Shared\" of ", 0), 0u) << strMessage;
    // The path in the middle depends on the temporary folder, so the message is checked in parts.
    EXPECT_NE(strMessage.find("Objects3D.script: "), std::string::npos) << strMessage;
}

// The first script exists but holds an object3D entity where an objects3D list is looked for; the
// second does not exist. Neither may reach Cube.script, which is there to be found.
TEST(Objects3DScript, AScriptWithoutObjectsLoadsNone)
{
    CTempFolder folder;
    CRecordingReaders readers;
    folder.Write("Nodes\\Intro\\Assets\\Objects3D.script", Entity("object3D", "NotAList", "object3D = Cube\n"));
    folder.Write("Nodes\\Intro\\Objects3D\\Cube.script", Entity("object3D", "Cube"));
    CEngineNode node(CEngineNode::NODE_KIND_OPUS);
    LoadObjects3DScript(folder.GetRoot() + "Nodes\\Intro\\Assets\\Objects3D.script", &node, nullptr);
    LoadObjects3DScript(folder.GetRoot() + "Nodes\\Intro\\Assets\\Missing.script", &node, nullptr);
    EXPECT_TRUE(GetReadLog().empty());
}

} // namespace
