/*
 * Follows a manifest script from text to filed assets: an entry's kind is looked up, a package key
 * or loose path is formed, the script found there goes to the kind's reader, and the result is
 * filed in the node. Recording readers log the calls, and the tests compare that log with the
 * node's lists and the texture descriptions. Package tests share a fixture that writes the package
 * and the manifest to a temporary folder. Loose tests create the global content source before
 * reading and destroy it afterwards. Readers and the effect factory must be in place before the
 * manifest is read.
 */
#include "Assets/kv_AssetsManifest.h"

#include "Assets/kv_AssetsManager.h"
#include "Assets/kv_ContentDesc.h"
#include "Content/kv_Content.h"
#include "Content/kv_PakReader.h"
#include "Core/kv_Assert.h"
#include "Scene/kv_EngineNode.h"
#include "support/kv_AssetLoadingSupport.h"

#include "Core/kv_Message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Korvane;
using namespace AssetLoadingTest;

namespace {

// Where each kind's scripts lie, for a node "Intro" with the loose folders below.
struct SLocationCase
{
    // The key as a manifest would spell it; some rows use mixed or lower case because the lookup
    // ignores case.
    const char* m_szKind;
    const char* m_szName;
    // Picks which of the two computed strings the row checks: the package key when true, the loose
    // path when false.
    bool m_bPackage;
    const char* m_szExpected;
};

// Both folders end in a separator, and the expected loose paths are one of them followed directly
// by the kind's subfolder.
constexpr const char* LOOSE_ASSETS = "C:\\Prod\\Content\\Assets\\";
constexpr const char* NODE_FOLDER = "C:\\Prod\\Content\\Nodes\\Intro\\";

// Animations, playback states, sequences and sequence trees lie below the node's folder, the other
// kinds below the assets folder. Sprites differ by mode: "Logo" has one "Sprites" folder in its
// key but two in its loose path, while sprite states use the same subfolders in both.
const SLocationCase LOCATION_CASES[] = {
    {"SOUND", "Theme", true, "Assets\\Sounds\\Theme.script"},
    {"SOUND", "Theme", false, "C:\\Prod\\Content\\Assets\\Sounds\\Theme.script"},
    {"Animation", "Fly", true, "Nodes\\Intro\\Animations\\Fly.script"},
    {"ANIMATION", "Fly", false, "C:\\Prod\\Content\\Nodes\\Intro\\Animations\\Fly.script"},
    {"ANIMATION_PLAYBACK_STATE", "FlyOnce", true, "Nodes\\Intro\\AnimationPlaybackStates\\FlyOnce.script"},
    {"GEOMETRY", "Cube", true, "Assets\\Geometries\\Cube.script"},
    {"GEOMETRY_TREE", "Rock", false, "C:\\Prod\\Content\\Assets\\GeometryTrees\\Rock.script"},
    {"MATERIAL", "Stone", true, "Assets\\GraphicsMaterials\\Stone.script"},
    {"graphics_material", "Stone", true, "Assets\\GraphicsMaterials\\Stone.script"},
    {"SUBSET", "Hull", true, "Assets\\Subsets\\Hull.script"},
    {"MESH", "Ship", false, "C:\\Prod\\Content\\Assets\\Meshes\\Ship.script"},
    {"PARTICLE_STATE", "Dust", true, "Assets\\Physics\\ParticleStates\\Dust.script"},
    {"PARTICLE_EMITTER", "Spark", false, "C:\\Prod\\Content\\Assets\\Physics\\ParticleEmitters\\Spark.script"},
    {"PARTICLE_INFLUENCE", "Wind", true, "Assets\\Physics\\ParticleInfluences\\Wind.script"},
    {"POSTPROCESSSING", "Glow", true, "Assets\\Postprocessing\\Glow.script"},
    {"SEQUENCE", "Main", true, "Nodes\\Intro\\Sequences\\Main.script"},
    {"SEQUENCE_TREE", "Tree", false, "C:\\Prod\\Content\\Nodes\\Intro\\SequenceTrees\\Tree.script"},
    {"FONT", "Mono", true, "Assets\\Fonts\\Mono.script"},
    {"SPRITE", "Logo", true, "Assets\\Sprites\\Logo.script"},
    {"SPRITE", "Logo", false, "C:\\Prod\\Content\\Assets\\Sprites\\Sprites\\Logo.script"},
    {"SPRITE_STATE", "Blink", true, "Assets\\Sprites\\SpriteStates\\Blink.script"},
    {"SPRITE_STATE", "Blink", false, "C:\\Prod\\Content\\Assets\\Sprites\\SpriteStates\\Blink.script"},
    {"TEXTURE", "Wall", true, "Assets\\Textures\\Wall.script"},
    {"TEXTURE_ATLAS", "Glyphs", false, "C:\\Prod\\Content\\Assets\\TextureAtlases\\Glyphs.script"},
    {"TEXTURE_IMAGE", "Sky", true, "Assets\\TextureImages\\Sky.script"},
    {"TEXTURE_TREE", "Noise", true, "Assets\\TextureTrees\\Noise.script"},
};

TEST(ManifestLocation, EachKindNameAndModeGivesItsKeyOrLoosePath)
{
    for (const SLocationCase& row : LOCATION_CASES)
    {
        SCOPED_TRACE(std::string(row.m_szKind) + " " + row.m_szName + (row.m_bPackage ? " package" : " loose"));
        const SManifestKind* pKind = FindManifestKind(row.m_szKind);
        // Fatal, because the kind is dereferenced in the next call.
        ASSERT_NE(pKind, nullptr);
        // One call yields both the key and the loose path, so the row's flag merely selects which
        // one to compare.
        const SManifestEntryLocation location =
            GetManifestEntryLocation(*pKind, row.m_szName, "Intro", LOOSE_ASSETS, NODE_FOLDER);
        EXPECT_EQ(row.m_bPackage ? location.m_strKey : location.m_strLoosePath, row.m_szExpected);
    }
}

TEST(ManifestLocation, KeysThatAreNoKindAreNotFound)
{
    // "POSTPROCESSING" with two S is not the content's spelling.
    for (const char* szKey : {"POSTPROCESSING", "SPRITES", "VIDEO", "ASSETS", ""})
    {
        SCOPED_TRACE(szKey);
        // The whole key has to match: the plural "SPRITES" does not find SPRITE, and an empty key
        // finds nothing.
        EXPECT_EQ(FindManifestKind(szKey), nullptr);
    }
}

TEST(ManifestLocation, EveryKindReadsTheCategoryOfItsReader)
{
    // The material kinds read "graphics_material", post-processing reads
    // "PIPELINE_STATE"; every other kind reads the entity named like itself.
    struct SCase
    {
        const char* m_szKind;
        const char* m_szCategory;
    };
    const SCase cases[] = {{"MATERIAL", "graphics_material"}, {"GRAPHICS_MATERIAL", "graphics_material"},
                           {"POSTPROCESSSING", "PIPELINE_STATE"}, {"SOUND", "SOUND"}, {"SPRITE_STATE", "SPRITE_STATE"}};
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.m_szKind);
        const SManifestKind* pKind = FindManifestKind(row.m_szKind);
        ASSERT_NE(pKind, nullptr);
        EXPECT_STREQ(pKind->m_szCategory, row.m_szCategory);
        // The category is the entity type looked for in the script, whereas the reader name
        // selects the slot that handles it. They can differ, as with "graphics_material" and the
        // slot GRAPHICS_MATERIAL, so the slot is checked separately.
        EXPECT_TRUE(HasAssetReaderSlot(pKind->m_szReader));
    }
}

// A package, its reader and an opus node to load into.
class ManifestPackage : public ::testing::Test
{
protected:
    // Writes and opens the package, then reads the manifest into the node. A failed ASSERT in here
    // leaves just this function, not the calling test, so the test's own checks still run
    // afterwards. Tests that need no texture descriptions leave pDesc null.
    void Load(const PakEntries& entries, const std::string& strAssetScript, SContentDesc* pDesc = nullptr)
    {
        const auto path = m_Folder.Write("Fixture.dat", MakePackage(entries));
        ASSERT_TRUE(m_Pak.OpenPackage(path.string()));
        const auto scriptPath = m_Folder.Write("Manifest.script", strAssetScript);
        m_Script.LoadFile(scriptPath.string());
        CEntity* pManifest = m_Script.GetEntity("ASSETS", 0);
        ASSERT_NE(pManifest, nullptr);
        ReadAssetsManifest(m_Script, pManifest, pDesc, &m_Node, &m_Pak);
    }

    // Runs after a fatal failure in the test body too, so the assets filed in the node are still
    // released.
    void TearDown() override { m_Node.Release(); }

    // Declared first and therefore destroyed last, after the package reader that opened a file
    // inside it.
    CTempFolder m_Folder;
    CRecordingReaders m_Readers;
    CPakReader m_Pak;
    CScript m_Script;
    CEngineNode m_Node{CEngineNode::NODE_KIND_OPUS};

public:
    // Node entries are looked up below this name, which is why the packages use keys such as
    // "Nodes\Intro\Animations\Fly.script".
    ManifestPackage() { m_Node.SetName("Intro"); }
};

TEST_F(ManifestPackage, EntriesLoadInFileOrderAndAreFiledByKind)
{
    SContentDesc desc;
    Load({{"Assets\\Sounds\\Theme.script", Entity("SOUND", "Theme")},
          {"Assets\\Textures\\Wall.script", Entity("TEXTURE", "Wall")},
          {"Assets\\Textures\\Floor.script", Entity("TEXTURE", "Floor")},
          {"Assets\\Sprites\\Logo.script", Entity("SPRITE", "Logo")},
          {"Nodes\\Intro\\Animations\\Fly.script", Entity("ANIMATION", "Fly")},
          {"Assets\\GraphicsMaterials\\Stone.script", Entity("graphics_material", "Stone")}},
         Entity("ASSETS", "List",
                "Sound = Theme\nTEXTURE = Wall\nTEXTURE = Floor\nSPRITE = Logo\nAnimation = Fly\nFOO = Bar\n"
                "MATERIAL = Stone\nGRAPHICS_MATERIAL = Stone\n"),
         &desc);

    // Seven distinct lines of the manifest name a known kind and give nine reads. A texture is
    // read twice, first as TEXTURE and then as TEXTURE_DESCRIPTION; "FOO = Bar" is skipped without
    // stopping the rest; and "Stone", listed under both material keys, is read once for each.
    const std::vector<std::string> expectedSlots = {"SOUND",   "TEXTURE",   "TEXTURE_DESCRIPTION", "TEXTURE",
                                                    "TEXTURE_DESCRIPTION", "SPRITE", "ANIMATION",
                                                    "GRAPHICS_MATERIAL", "GRAPHICS_MATERIAL"};
    EXPECT_EQ(GetReadSlots(), expectedSlots);
    const std::vector<std::string> expectedEntities = {"Theme", "Wall", "Wall", "Floor", "Floor",
                                                       "Logo",  "Fly",  "Stone", "Stone"};
    EXPECT_EQ(GetReadEntities(), expectedEntities);

    // Fatal, since the lines below index into the log.
    ASSERT_EQ(GetReadLog().size(), expectedSlots.size());
    EXPECT_EQ(GetReadLog()[0].m_strKey, "Assets\\Sounds\\Theme.script");
    // The script form takes its folder from the key; the document form of the
    // package leaves it empty.
    EXPECT_EQ(GetReadLog()[0].m_strFolder, "Assets\\Sounds\\");
    // Fly is at index 6 because Theme takes 0, the two textures take 1 to 4 and Logo takes 5.
    EXPECT_EQ(GetReadLog()[6].m_strKey, "Nodes\\Intro\\Animations\\Fly.script");
    EXPECT_EQ(GetReadLog()[6].m_strFolder, "");
    EXPECT_TRUE(GetReadLog()[6].m_bHasDesc);

    ASSERT_EQ(m_Node.GetSounds().GetCount(), 1u);
    EXPECT_NE(m_Node.FindSound("theme"), nullptr);
    ASSERT_EQ(m_Node.GetTextures().GetCount(), 2u);
    EXPECT_EQ(m_Node.GetTextures().Get(0)->GetName(), "Wall");
    EXPECT_EQ(m_Node.GetTextures().Get(1)->GetName(), "Floor");
    EXPECT_EQ(m_Node.GetSprites().GetCount(), 1u);
    EXPECT_EQ(m_Node.GetAnimations().GetCount(), 1u);
    // The same material listed under two keys is filed twice; the manifest does not merge repeated
    // entries.
    EXPECT_EQ(m_Node.GetGraphicsMaterials().GetCount(), 2u);

    // One description per texture entry, in manifest order.
    ASSERT_EQ(desc.m_Textures.GetCount(), 2u);
    EXPECT_EQ(desc.m_Textures.Get(0)->m_strName, "Wall");
    EXPECT_EQ(desc.m_Textures.Get(1)->m_strName, "Floor");
}

TEST_F(ManifestPackage, MissingScriptsAndMissingEntitiesReachNoReader)
{
    // Every entry is missing from the package, or its script lacks the entity
    // of its kind: no reader runs and nothing is filed.
    SContentDesc desc;
    // "Wrong" exists but holds a TEXTURE entity where a SOUND is looked for, and "Empty" holds no
    // entity. The remaining names have no script in the package.
    Load({{"Assets\\Sounds\\Wrong.script", Entity("TEXTURE", "Wrong")},
          {"Assets\\Textures\\Empty.script", ""}},
         Entity("ASSETS", "List",
                "SOUND = Absent\nSOUND = Wrong\nTEXTURE = Empty\nTEXTURE = Absent\nANIMATION = Absent\n"
                "ANIMATION_PLAYBACK_STATE = Absent\nGEOMETRY = Absent\nGEOMETRY_TREE = Absent\nMATERIAL = Absent\n"
                "SUBSET = Absent\nMESH = Absent\nPARTICLE_STATE = Absent\nPARTICLE_EMITTER = Absent\n"
                "PARTICLE_INFLUENCE = Absent\nPOSTPROCESSSING = Absent\nSEQUENCE = Absent\nSEQUENCE_TREE = Absent\n"
                "FONT = Absent\nSPRITE = Absent\nSPRITE_STATE = Absent\nTEXTURE_ATLAS = Absent\n"
                "TEXTURE_IMAGE = Absent\nTEXTURE_TREE = Absent\n"),
         &desc);

    EXPECT_TRUE(GetReadLog().empty());
    EXPECT_EQ(m_Node.GetSounds().GetCount(), 0u);
    EXPECT_EQ(m_Node.GetTextures().GetCount(), 0u);
    EXPECT_EQ(m_Node.GetTextureVariants().GetCount(), 0u);
    EXPECT_EQ(m_Node.GetSprites().GetCount(), 0u);
    EXPECT_EQ(m_Node.GetSpriteStates().GetCount(), 0u);
    EXPECT_EQ(m_Node.GetFonts().GetCount(), 0u);
    EXPECT_EQ(desc.m_Textures.GetCount(), 0u);
}

// Reports that nothing was made by returning null, although the script and its entity were found.
CNamed* ReadNothing(const SAssetReadContext&)
{
    return nullptr;
}

TEST_F(ManifestPackage, AReaderThatMakesNothingFilesNothing)
{
    // Both replacements are set up before Load, which is when the readers are called.
    CScopedAssetReader sound("SOUND", &ReadNothing);
    CScopedAssetReader texture("TEXTURE", &ReadNothing);
    SContentDesc desc;
    Load({{"Assets\\Sounds\\Theme.script", Entity("SOUND", "Theme")},
          {"Assets\\Textures\\Wall.script", Entity("TEXTURE", "Wall")}},
         Entity("ASSETS", "List", "SOUND = Theme\nTEXTURE = Wall\n"), &desc);

    EXPECT_EQ(m_Node.GetSounds().GetCount(), 0u);
    EXPECT_EQ(m_Node.GetTextures().GetCount(), 0u);
    // No texture was made, so there is nothing to describe.
    EXPECT_EQ(desc.m_Textures.GetCount(), 0u);
}

// The effect factory is a plain function without a context argument, so it reaches its log through
// this static. The log outlives a single test and must be cleared before use.
std::vector<std::string>& GetMadeEffects()
{
    static std::vector<std::string> s_Effects;
    return s_Effects;
}

CAsset* MakeTestEffect(const std::string& strName, const std::string& strFolder, bool bPassStates)
{
    // Packs the three arguments into one string, so "Blur" in folder "Blur" with pass states
    // becomes "Blur|Blur|1" and a single comparison covers them.
    GetMadeEffects().push_back(strName + "|" + strFolder + "|" + (bPassStates ? "1" : "0"));
    return new CTestAsset(ASSET_KIND_EFFECT, strName);
}

// Holds the number of effects that were filed when a technique set was last read.
uint32_t g_uiEffectsSeenBySet = 0;

CNamed* ReadTechniqueSet(const SAssetReadContext& context)
{
    // Taken during the read, because a count made after loading could not tell whether the effects
    // came before or after the set.
    g_uiEffectsSeenBySet = context.m_pAssetsManager->GetEffects().GetCount();
    // Still records the call, so that T1 appears among the read entities like the other sets.
    return RecordRead({"TECHNIQUE_SET", -1}, context);
}

TEST_F(ManifestPackage, EffectsAreDeclaredBeforeTheSetsAndSetsGoCategoryByCategory)
{
    GetMadeEffects().clear();
    // The factory is global: it is set before Load and reset to null straight after it, so that no
    // later test reaches it.
    SetEffectFactory(&MakeTestEffect);
    CScopedAssetReader techniqueSet("TECHNIQUE_SET", &ReadTechniqueSet);

    // The package is empty because effects and sets are blocks inside the manifest itself. T1 uses
    // Blur well before Blur is declared, which works only if effects are handled first.
    Load({}, Entity("ASSETS", "List",
                    "TECHNIQUE_SET T1\n{\nEFFECT = Blur\n}\n"
                    "PASS_SET P1\n{\n}\n"
                    "EFFECT Blur\n{\nFOLDER = Blur\nPASS_STATES = TRUE\n}\n"
                    "EFFECT Glow\n{\nFOLDER = Glow\nPASS_STATES = false\n}\n"
                    "EFFECT Bare\n{\n}\n"
                    "SHADER_SET S1\n{\n}\n"
                    "TECHNIQUE_STATE_SET TS1\n{\n}\n"
                    "PIPELINE_STATE_SET PS1\n{\n}\n"
                    "SHADER_SET S2\n{\n}\n"));
    SetEffectFactory(nullptr);

    // "TRUE" gives 1 and "false" gives 0. Bare has neither line, so its folder arrives as
    // MISSING_STRING and its flag as 0.
    const std::vector<std::string> expectedEffects = {
        "Blur|Blur|1", "Glow|Glow|0", std::string("Bare|") + CEntity::MISSING_STRING + "|0"};
    EXPECT_EQ(GetMadeEffects(), expectedEffects);
    EXPECT_EQ(m_Node.GetEffects().GetCount(), 3u);
    EXPECT_EQ(g_uiEffectsSeenBySet, 3u);

    // The file order is T1, P1, S1, TS1, PS1, S2. Sets are read by category instead: shader,
    // pipeline state, pass, technique, technique state. Within a category the file order stays, so
    // S1 comes before S2.
    const std::vector<std::string> expectedSets = {"S1", "S2", "PS1", "P1", "T1", "TS1"};
    EXPECT_EQ(GetReadEntities(), expectedSets);
}

TEST_F(ManifestPackage, ANodeWhoseNameIsNoFolderLoadsNoNodeEntries)
{
    m_Node.SetName("..\\Other");
    // The package does contain the key that joining the node name would give, so the sequence is
    // skipped because of the name and not because its script is absent. The sound's key does not
    // use the node name and still loads.
    Load({{"Nodes\\..\\Other\\Sequences\\Main.script", Entity("SEQUENCE", "Main")},
          {"Assets\\Sounds\\Theme.script", Entity("SOUND", "Theme")}},
         Entity("ASSETS", "List", "SEQUENCE = Main\nSOUND = Theme\n"));

    const std::vector<std::string> expected = {"Theme"};
    EXPECT_EQ(GetReadEntities(), expected);
    EXPECT_EQ(m_Node.GetSequences().GetCount(), 0u);
}

// Loose files: the manifest reads below the content source's assets folder.
TEST(ManifestLoose, EntriesComeFromTheLooseAssetsFolder)
{
    CTempFolder folder;
    folder.Write("Content\\Assets\\Sounds\\Theme.script", Entity("SOUND", "Theme"));
    folder.Write("Content\\Assets\\Sprites\\Sprites\\Logo.script", Entity("SPRITE", "Logo"));
    // The single "Sprites" folder of the package key is not where loose sprites lie.
    folder.Write("Content\\Assets\\Sprites\\Wrong.script", Entity("SPRITE", "Wrong"));
    // The content source has to exist before the manifest is read, as the loose assets folder
    // comes from it.
    ASSERT_TRUE(CreateContent(folder.GetRoot(), "Test", "Test", CONTENT_KIND_SCRIPTS));
    CRecordingReaders readers;

    CScript script;
    script.LoadFile(folder.Write("Manifest.script", Entity("ASSETS", "L", "SOUND = Theme\nSPRITE = Logo\nSPRITE = Wrong\n")).string());
    CEngineNode node(CEngineNode::NODE_KIND_OPUS);
    node.SetName("Intro");
    // A null package reader makes the entries come from loose files; the null description is
    // allowed as well.
    ReadAssetsManifest(script, script.GetEntity("ASSETS", 0), nullptr, &node, nullptr);

    // "Wrong" is missing although its file exists, because loose sprites are looked for one
    // "Sprites" folder deeper.
    const std::vector<std::string> expected = {"Theme", "Logo"};
    EXPECT_EQ(GetReadEntities(), expected);
    ASSERT_EQ(GetReadLog().size(), 2u);
    EXPECT_EQ(GetReadLog()[0].m_strLoosePath, GetLooseAssetsFolder() + "Sounds\\Theme.script");
    EXPECT_FALSE(GetReadLog()[0].m_bHasPak);
    EXPECT_EQ(node.GetSounds().GetCount(), 1u);
    EXPECT_EQ(node.GetSprites().GetCount(), 1u);

    // There is no fixture TearDown here, so the test releases its node itself and then removes the
    // global content source before another test creates one.
    node.Release();
    DestroyContent();
}

// Loose manifest names become paths: a name that would leave the content folder
// is refused with a message naming the script, and the rest still load.
TEST(ManifestLoose, NamesThatLeaveTheContentFolderAreRefused)
{
    CTempFolder folder;
    folder.Write("Content\\Assets\\Sounds\\Theme.script", Entity("SOUND", "Theme"));
    // Starting from Content\Assets\Sounds, three steps up reach this file and two steps up reach
    // the next one. Both exist on disk, so a name that got through would load something and show
    // up in the read log.
    folder.Write("Outside.script", Entity("SOUND", "Outside"));
    folder.Write("Content\\Outside.script", Entity("SOUND", "InContentAbove"));
    const std::string strAbsolute = folder.Write("Absolute.script", Entity("SOUND", "Absolute")).string();
    ASSERT_TRUE(CreateContent(folder.GetRoot(), "Test", "Test", CONTENT_KIND_SCRIPTS));
    CRecordingReaders readers;

    CScript script;
    // Cutting 7 characters removes ".script", leaving an absolute name that would match the real
    // file once the extension is added again. "C:Outside" has a drive but no separator, which
    // Windows resolves against that drive's current folder.
    const std::string strManifest = "SOUND = ..\\..\\..\\Outside\nSOUND = ../../Outside\nSOUND = Theme\n"
                                    "SOUND = " + strAbsolute.substr(0, strAbsolute.size() - 7) + "\nSOUND = C:Outside\n";
    script.LoadFile(folder.Write("Manifest.script", Entity("ASSETS", "L", strManifest)).string());
    CEngineNode node(CEngineNode::NODE_KIND_OPUS);
    node.SetName("Intro");
    // Ensures that the text checked below was produced by this read.
    ClearLastMessage();
    ReadAssetsManifest(script, script.GetEntity("ASSETS", 0), nullptr, &node, nullptr);

    const std::vector<std::string> expected = {"Theme"};
    // Theme stands between refused names, so its presence shows that a refusal skips one entry and
    // does not end the loading.
    EXPECT_EQ(GetReadEntities(), expected);
    const std::string strMessage = GetLastMessage();
    // The last message belongs to the last refused entry, "C:Outside". Calling rfind with position
    // 0 tests for a prefix: it returns 0 only if the message starts with this text.
    EXPECT_EQ(strMessage.rfind("Can't load SOUND \"C:Outside\" of ", 0), 0u) << strMessage;
    // Searched for anywhere in the message, because the folder in front of the script's name is
    // temporary and its length varies.
    EXPECT_NE(strMessage.find("Manifest.script: the name is empty or leaves the content folder"), std::string::npos)
        << strMessage;

    node.Release();
    DestroyContent();
}

} // namespace
