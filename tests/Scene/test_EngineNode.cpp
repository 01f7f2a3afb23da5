/*
 * Follows a scene node as it loads its asset scripts, from a package or from loose files, and
 * checks which scripts are read, in what order and from where. The loading tests build content in
 * a temporary folder, name the node, load, and then look at the log kept by the recording readers.
 * To make the log easy to compare, nearly every script holds a sound entity named after its file.
 * Content has to exist before loading, and the node is released before the content is destroyed.
 * The last tests watch the default actors and the start-up path that makes them ahead of the
 * assets.
 */
#include "Scene/kv_EngineNode.h"

#include "Assets/kv_ContentDesc.h"
#include "Content/kv_Content.h"
#include "Core/kv_Message.h"
#include "Scene/kv_Scene.h"
#include "support/kv_AssetLoadingSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Korvane;
using namespace AssetLoadingTest;

namespace {

// The asset scripts of a node in the order they must load; "desc" marks the
// ones that record into the content description.
struct SExpectedFile
{
    const char* m_szFileName;
    bool m_bDesc;
};

// Objects3D.script sits at index 23, a position the tests below use directly, so a row added or
// moved ahead of it needs those numbers changed too.
const SExpectedFile LOAD_ORDER[] = {
    {"GeometryTrees.script", false},
    {"Geometries.script", false},
    {"TextureTrees.script", false},
    {"Textures.script", true},
    {"TextureImages.script", true},
    {"TextureAtlases.script", false},
    {"Sounds.script", false},
    {"Videos.script", false},
    {"Sprites\\Sprites.script", false},
    {"Sprites\\SpriteStates.script", false},
    {"Effects\\Effects.script", false},
    {"Effects\\Shaders.script", false},
    {"Effects\\PipelineStates.script", false},
    {"Effects\\Passes.script", false},
    {"Effects\\Techniques.script", false},
    {"Effects\\TechniqueStates.script", false},
    {"GraphicsMaterials.script", false},
    {"Subsets.script", false},
    {"Meshes.script", false},
    {"Physics\\ParticleStates.script", false},
    {"Physics\\ParticleEmitters.script", false},
    {"Physics\\ParticleInfluences.script", false},
    {"Fonts.script", false},
    {"Objects3D.script", false},
    {"Animations.script", true},
    {"AnimationPlaybackStates.script", true},
    {"Sequences.script", true},
    {"SequenceTrees.script", false},
    {"Biomes.script", false},
    {"BiomeStates.script", false},
};

// Every script of the node holds one entity named after its file; the objects
// script names one object instead.
PakEntries MakeNodePackage(const std::string& strNode)
{
    PakEntries entries;
    for (const SExpectedFile& file : LOAD_ORDER)
    {
        const std::string strKey = "Nodes\\" + strNode + "\\Assets\\" + file.m_szFileName;
        // This script only lists the object; the entity itself lies in its own script under the
        // node's Objects3D folder, added after the loop.
        if (std::string(file.m_szFileName) == "Objects3D.script")
            entries.push_back({strKey, Entity("objects3D", "Objects", "object3D = Cube\n")});
        else
            entries.push_back({strKey, Entity("sound", file.m_szFileName)});
    }
    entries.push_back({"Nodes\\" + strNode + "\\Objects3D\\Cube.script", Entity("object3D", "Cube")});
    return entries;
}

std::vector<std::string> ExpectedEntities()
{
    std::vector<std::string> names;
    // The list script makes no log entry of its own, so its place is taken by the object it names.
    // That keeps the result at 30 names, one for each row.
    for (const SExpectedFile& file : LOAD_ORDER)
        names.push_back(std::string(file.m_szFileName) == "Objects3D.script" ? "Cube" : file.m_szFileName);
    return names;
}

class NodeInPackage : public ::testing::Test
{
protected:
    void MakeContent(const PakEntries& entries)
    {
        m_Folder.Write("Fixture.dat", MakePackage(entries));
        ASSERT_TRUE(CreateContent(m_Folder.GetRoot(), "Test", "Fixture", CONTENT_KIND_PAK));
    }

    void TearDown() override
    {
        // The scene lets go of its assets while the content they were loaded from still exists.
        m_Scene.Release();
        DestroyContent();
    }

    CTempFolder m_Folder;
    CRecordingReaders m_Readers;
    CScene m_Scene;
};

TEST_F(NodeInPackage, TheAssetScriptsLoadInTheirFixedOrder)
{
    m_Scene.SetName("Intro");
    MakeContent(MakeNodePackage("Intro"));
    SContentDesc desc;
    EXPECT_TRUE(m_Scene.LoadAssets(&desc));

    EXPECT_EQ(GetReadEntities(), ExpectedEntities());
    const auto& log = GetReadLog();
    ASSERT_EQ(log.size(), std::size(LOAD_ORDER));
    for (size_t i = 0; i < log.size(); ++i)
    {
        SCOPED_TRACE(LOAD_ORDER[i].m_szFileName);
        // The object at index 23 goes through another slot, and its description flag is not
        // compared here.
        if (log[i].m_strSlot == "SOUND")
        {
            EXPECT_EQ(log[i].m_bHasDesc, LOAD_ORDER[i].m_bDesc);
        }
        EXPECT_TRUE(log[i].m_bHasPak);
    }
    EXPECT_EQ(log[23].m_strSlot, "OBJECT3D");
    EXPECT_EQ(log[23].m_strKey, "Nodes\\Intro\\Objects3D\\Cube.script");
    // Content from a package is addressed by key, so the node keeps no folder paths.
    EXPECT_EQ(m_Scene.GetFolder(), "");
    EXPECT_EQ(m_Scene.GetAssetsFolder(), "");
    // All rows but the object list end as sounds in the scene: 30 - 1 = 29.
    EXPECT_EQ(m_Scene.GetSounds().GetCount(), std::size(LOAD_ORDER) - 1);
}

TEST_F(NodeInPackage, MissingScriptsLoadNothingAndTheRestStillLoads)
{
    m_Scene.SetName("Intro");
    // Two of the node's scripts exist, listed in load order. The other two entries are traps: one
    // belongs to another node, and one differs from a real key in case alone, which shows that
    // keys are matched exactly.
    MakeContent({{"Nodes\\Intro\\Assets\\Fonts.script", Entity("sound", "Fonts")},
                 {"Nodes\\Intro\\Assets\\BiomeStates.script", Entity("sound", "BiomeStates")},
                 {"Nodes\\Other\\Assets\\Sounds.script", Entity("sound", "OtherNode")},
                 {"nodes\\intro\\assets\\Sounds.script", Entity("sound", "WrongCase")}});
    EXPECT_TRUE(m_Scene.LoadAssets(nullptr));
    const std::vector<std::string> expected = {"Fonts", "BiomeStates"};
    EXPECT_EQ(GetReadEntities(), expected);
}

TEST_F(NodeInPackage, ANameThatIsNoFolderIsRefused)
{
    struct SCase
    {
        const char* m_szName;
        bool m_bValid;
    };
    // Separators and colons are refused, as are an empty name and a bare pair of dots. Two dots
    // inside a longer name such as x..y are accepted, since they do not step up a folder.
    const SCase cases[] = {
        {"Intro", true}, {"Scene_Quellory", true}, {"..", false}, {"..\\Intro", false}, {"Intro\\..", false},
        {"a\\b", false}, {"a/b", false}, {"", false}, {"x..y", true}, {"C:Intro", false}, {"C:", false},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.m_szName);
        EXPECT_EQ(IsValidNodeName(row.m_szName), row.m_bValid);
    }

    // A package that holds what such names would reach.
    PakEntries entries = MakeNodePackage("..\\Intro");
    const PakEntries more = MakeNodePackage("a\\b");
    // The scripts really are in the package under these keys, so an empty log means the name was
    // refused and not that nothing was found.
    entries.insert(entries.end(), more.begin(), more.end());
    MakeContent(entries);
    for (const char* szName : {"..\\Intro", "a\\b"})
    {
        SCOPED_TRACE(szName);
        m_Scene.SetName(szName);
        ClearLastMessage();
        EXPECT_FALSE(m_Scene.LoadAssets(nullptr));
        m_Scene.LoadAssetScript("Sounds.script", nullptr);
        EXPECT_TRUE(GetReadLog().empty());
        EXPECT_NE(std::string(GetLastMessage()).find(szName), std::string::npos);
    }
}

TEST_F(NodeInPackage, ANodeWithoutANameLoadsNothingAndStartUpGoesOn)
{
    // What a node named "" would read if the empty name were joined to the key.
    MakeContent({{"Nodes\\\\Assets\\Sounds.script", Entity("sound", "Nameless")},
                 {"Nodes\\Assets\\Sounds.script", Entity("sound", "Nameless")}});
    m_Scene.SetName("");
    // An empty name fails IsValidNodeName, yet here it counts as having nothing to load: the
    // result is true, unlike the false for a name such as a\b.
    EXPECT_TRUE(m_Scene.LoadAssets(nullptr));
    m_Scene.LoadAssetScript("Sounds.script", nullptr);
    EXPECT_TRUE(GetReadLog().empty());
}

TEST_F(NodeInPackage, OneAssetScriptIsReadFromTheNodesAssetKey)
{
    m_Scene.SetName("Intro");
    MakeContent({{"Nodes\\Intro\\Assets\\Textures.script", Entity("sound", "FromTextures")}});
    EXPECT_EQ(m_Scene.GetAssetKey("Textures.script"), "Nodes\\Intro\\Assets\\Textures.script");
    m_Scene.LoadAssetScript("Textures.script", nullptr);
    const std::vector<std::string> expected = {"FromTextures"};
    EXPECT_EQ(GetReadEntities(), expected);
}

TEST(NodeLoose, TheAssetScriptsComeFromTheNodesAssetsFolder)
{
    CTempFolder folder;
    for (const SExpectedFile& file : LOAD_ORDER)
    {
        const std::string strFile = std::string("Content\\Nodes\\Intro\\Assets\\") + file.m_szFileName;
        if (std::string(file.m_szFileName) == "Objects3D.script")
            folder.Write(strFile, Entity("objects3D", "Objects", "object3D = Cube\n"));
        else
            folder.Write(strFile, Entity("sound", file.m_szFileName));
    }
    // Object scripts lie beside the assets folder, not inside it.
    folder.Write("Content\\Nodes\\Intro\\Objects3D\\Cube.script", Entity("object3D", "Cube"));
    // A decoy: if object scripts were sought inside the assets folder, Inside would turn up in the
    // log where Cube is expected.
    folder.Write("Content\\Nodes\\Intro\\Assets\\Objects3D\\Cube.script", Entity("object3D", "Inside"));
    ASSERT_TRUE(CreateContent(folder.GetRoot(), "Test", "Test", CONTENT_KIND_SCRIPTS));

    CRecordingReaders readers;
    CEngineNode opus(CEngineNode::NODE_KIND_OPUS);
    opus.SetName("Intro");
    SContentDesc desc;
    EXPECT_TRUE(opus.LoadAssets(&desc));

    EXPECT_EQ(GetReadEntities(), ExpectedEntities());
    const std::string strFolder = opus.GetFolder();
    // Guards the subtraction below, which on a shorter path would wrap around to a huge unsigned
    // start and make substr throw.
    ASSERT_GE(strFolder.size(), std::string("\\Content\\Nodes\\Intro\\").size());
    EXPECT_EQ(strFolder.substr(strFolder.size() - std::string("\\Content\\Nodes\\Intro\\").size()),
              "\\Content\\Nodes\\Intro\\");
    EXPECT_EQ(opus.GetAssetsFolder(), strFolder + "Assets\\");
    ASSERT_EQ(GetReadLog().size(), std::size(LOAD_ORDER));
    EXPECT_EQ(GetReadLog()[23].m_strLoosePath, strFolder + "Objects3D\\Cube.script");
    EXPECT_FALSE(GetReadLog()[23].m_bHasPak);

    opus.Release();
    DestroyContent();
}

TEST(NodeWithoutContent, LoadsNothing)
{
    CRecordingReaders readers;
    CEngineNode opus(CEngineNode::NODE_KIND_OPUS);
    opus.SetName("Intro");
    // With no content at all loading fails, whereas scripts missing from existing content are no
    // error.
    EXPECT_FALSE(opus.LoadAssets(nullptr));
    EXPECT_TRUE(GetReadLog().empty());
}

std::vector<SDefaultActorDesc>& GetMadeActors()
{
    // The factory is a plain function with no data of its own, so the recorded actors go into a
    // static list, which a test has to clear first.
    static std::vector<SDefaultActorDesc> s_Actors;
    return s_Actors;
}

void RecordActor(CEngineNode&, const SDefaultActorDesc& actor)
{
    GetMadeActors().push_back(actor);
}

TEST(DefaultActors, FourActorsAreMadeInTheirOrderWithTheirPlaces)
{
    GetMadeActors().clear();
    SetDefaultActorFactory(&RecordActor);
    CScene scene;
    scene.CreateDefaultActors();
    // The factory setting outlives the scene, so it is taken back before another test runs.
    SetDefaultActorFactory(nullptr);

    using A = SDefaultActorDesc;
    struct SCase
    {
        const char* m_szName;
        int m_iComponent;
        CVector3<float> m_vPosition;
        bool m_bSetRotation;
        CVector3<float> m_vRotation;
        A::EAsset m_eAsset;
    };
    const SCase expected[] = {
        {"ORTHOGONAL_CAMERA", 4, {0, 0, -5}, true, {0, 0, 0}, A::ASSET_ORTHOGRAPHIC_CAMERA},
        {"PERSPECTIVE_CAMERA", 4, {0, 0, -10}, false, {0, 0, 0}, A::ASSET_PERSPECTIVE_CAMERA},
        {"PERSPECTIVE_CAMERA2", 4, {0, 0, -540}, false, {0, 0, 0}, A::ASSET_PERSPECTIVE_CAMERA},
        {"MAIN_LIGHT", 5, {0, 500, -2}, true, {30, 30, 0}, A::ASSET_DIRECTIONAL_LIGHT},
    };
    ASSERT_EQ(GetMadeActors().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        SCOPED_TRACE(expected[i].m_szName);
        const SDefaultActorDesc& actor = GetMadeActors()[i];
        EXPECT_STREQ(actor.m_szName, expected[i].m_szName);
        EXPECT_EQ(actor.m_iComponentType, expected[i].m_iComponent);
        EXPECT_EQ(actor.m_vPosition, expected[i].m_vPosition);
        EXPECT_EQ(actor.m_bSetRotation, expected[i].m_bSetRotation);
        // A rotation counts only where the flag is set; for the two perspective cameras its value
        // is left open.
        if (expected[i].m_bSetRotation)
        {
            EXPECT_EQ(actor.m_vRotation, expected[i].m_vRotation);
        }
        EXPECT_EQ(actor.m_eAsset, expected[i].m_eAsset);
    }
}

} // namespace

namespace {

std::vector<std::string>& GetStartupSteps()
{
    static std::vector<std::string> s_Steps;
    return s_Steps;
}

// Notes the node's name at the moment an actor is made, which lets the test tell whether the scene
// script had been read by then.
void RecordActorStep(CEngineNode& node, const SDefaultActorDesc& actor)
{
    // The actors come before the scene is named by its script.
    GetStartupSteps().push_back(std::string(actor.m_szName) + " in " + node.GetName());
}

TEST(StartupScene, ActorsFirstThenTheScriptNamesTheSceneThenItsAssetsLoad)
{
    CTempFolder folder;
    // The scene script gives the name Intro, and that name selects the asset keys, so the assets
    // can only be found once the script has been read.
    folder.Write("Fixture.dat",
                 MakePackage({{"Nodes\\Scene_Quellory.script", Entity("SCENE", "Intro", "STARTUP_SEQUENCE = Main\n")},
                              {"Nodes\\Intro\\Assets\\Sounds.script", Entity("sound", "Theme")},
                              {"Nodes\\Intro\\Assets\\Sequences.script", Entity("sound", "Recorded")}}));
    ASSERT_TRUE(CreateContent(folder.GetRoot(), "Test", "Fixture", CONTENT_KIND_PAK));
    CRecordingReaders readers;
    GetStartupSteps().clear();
    SetDefaultActorFactory(&RecordActorStep);

    CScene scene;
    SContentDesc desc;
    // The argument appears nowhere in the results: scene and description both take the name Intro
    // from the script.
    EXPECT_TRUE(scene.LoadStartupScene("AnyName", desc));
    SetDefaultActorFactory(nullptr);

    const std::vector<std::string> expectedSteps = {"ORTHOGONAL_CAMERA in _NONAME_", "PERSPECTIVE_CAMERA in _NONAME_",
                                                    "PERSPECTIVE_CAMERA2 in _NONAME_", "MAIN_LIGHT in _NONAME_"};
    EXPECT_EQ(GetStartupSteps(), expectedSteps);
    EXPECT_EQ(scene.GetName(), "Intro");
    EXPECT_EQ(desc.m_strName, "Intro");
    EXPECT_EQ(scene.GetStartupSequence(), "Main");
    // Sounds comes before Sequences in the load order, and Sequences is among the scripts that get
    // the description.
    const std::vector<std::string> expectedReads = {"Theme", "Recorded"};
    EXPECT_EQ(GetReadEntities(), expectedReads);
    ASSERT_EQ(GetReadLog().size(), 2u);
    EXPECT_TRUE(GetReadLog()[1].m_bHasDesc);

    scene.Release();
    DestroyContent();
}

} // namespace
