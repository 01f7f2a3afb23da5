/*
 * Checks how CAssetsManager files assets, finds them by name and deletes them, using objects that
 * append their name to a log when destroyed. A test adds such objects through AddAsset or a typed
 * adder, inspects the lists through getters and finds, then calls Release and compares the log
 * with the expected deaths. Tables of member pointers and lambdas repeat one check over many
 * lists. The log is declared before the manager wherever assets are filed, because fonts survive
 * Release and write to the log when the manager is destroyed.
 */
#include "Assets/kv_AssetsManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace Korvane;

namespace {

using CDestructionLog = std::vector<std::string>;

// An asset that writes its name into a log when it is destroyed.
class CLoggedAsset : public CAsset
{
public:
    // The kind is free to choose, so one class can serve for any list. AddAsset files by this
    // kind, while the typed adders file by which function is called.
    CLoggedAsset(int iKind, const std::string& name, CDestructionLog& log)
        : CAsset(iKind)
        , m_Log(log)
    {
        // The base constructor takes just the kind, so the name is set here; it is the text the
        // destructor logs later.
        SetName(name);
    }
    // The body runs before the CAsset part is destroyed, so GetName() still works. Since the
    // destructor overrides a virtual one, deleting through a CAsset pointer logs too.
    ~CLoggedAsset() override { m_Log.push_back(GetName()); }

private:
    // A reference, not a copy: the log must outlive the asset, even one that is deleted by the
    // manager's destructor.
    CDestructionLog& m_Log;
};

// A non-asset playable state (sprite states and animation playback states are
// named objects, not assets).
class CLoggedState : public CNamed
{
public:
    CLoggedState(const std::string& name, CDestructionLog& log)
        : CNamed(name)
        , m_Log(log)
    {
    }
    // Logs in the same way as CLoggedAsset, so deaths of states and assets land in one log and
    // their relative order can be compared.
    ~CLoggedState() override { m_Log.push_back(GetName()); }

private:
    CDestructionLog& m_Log;
};

using AssetListGetter = const CArrayPtr<CAsset>& (CAssetsManager::*)() const;

// Pairs a label with a getter so that a loop can visit lists of assets. Sprite states and
// animation playback states hold CNamed objects rather than assets, so they stay out of the table
// and the Release test counts them separately.
struct SAssetList
{
    const char* m_szName;
    AssetListGetter m_pfnGet;
};

// A list missing from this table would escape both ListsHolding and the emptiness check after
// Release, so a new asset list needs a row here.
const SAssetList ASSET_LISTS[] = {
    {"cameras", &CAssetsManager::GetCameraAssets},
    {"fonts", &CAssetsManager::GetFonts},
    {"subsets", &CAssetsManager::GetSubsets},
    {"meshes", &CAssetsManager::GetMeshes},
    {"particle states", &CAssetsManager::GetParticleStates},
    {"particle emitters", &CAssetsManager::GetParticleEmitters},
    {"particle influences", &CAssetsManager::GetParticleInfluences},
    {"sprites", &CAssetsManager::GetSprites},
    {"sequences", &CAssetsManager::GetSequences},
    {"sequence trees", &CAssetsManager::GetSequenceTrees},
    {"texture atlases", &CAssetsManager::GetTextureAtlases},
    {"texture images", &CAssetsManager::GetTextureImages},
    {"geometries", &CAssetsManager::GetGeometries},
    {"geometry trees", &CAssetsManager::GetGeometryTrees},
    {"lights", &CAssetsManager::GetLightAssets},
    {"graphics materials", &CAssetsManager::GetGraphicsMaterials},
    {"technique states", &CAssetsManager::GetTechniqueStates},
    {"textures", &CAssetsManager::GetTextures},
    {"texture trees", &CAssetsManager::GetTextureTrees},
    {"technique passes", &CAssetsManager::GetTechniquePasses},
    {"animations", &CAssetsManager::GetAnimations},
    {"sounds", &CAssetsManager::GetSounds},
    {"effects", &CAssetsManager::GetEffects},
};

// Names of the asset lists that hold the asset, once per entry.
std::vector<std::string> ListsHolding(const CAssetsManager& manager, const CAsset* pAsset)
{
    std::vector<std::string> holders;
    for (const SAssetList& list : ASSET_LISTS)
    {
        for (const CAsset* pItem : (manager.*list.m_pfnGet)())
        {
            // Compares addresses, not names, and carries on after a match. An asset filed twice in
            // "sprites" gives {"sprites", "sprites"}, which differs from the single entry a test
            // expects.
            if (pItem == pAsset)
                holders.push_back(list.m_szName);
        }
    }
    return holders;
}

// ---------------------------------------------------------------------------------------------------------------
// AddAsset by kind
// ---------------------------------------------------------------------------------------------------------------

struct SAddAssetRow
{
    // The kind handed to AddAsset; it is also the trace label when a row fails.
    int m_iKind;
    const char* m_szList; // null: the base manager files nothing
};

const SAddAssetRow ADD_ASSET_ROWS[] = {
    {ASSET_KIND_FONT, "fonts"},
    {ASSET_KIND_SPRITE, "sprites"},
    {ASSET_KIND_TEXTURE, "textures"},
    {ASSET_KIND_TEXTURE_ATLAS, "texture atlases"},
    {ASSET_KIND_GEOMETRY, "geometries"},
    {ASSET_KIND_EFFECT, "effects"},
    {ASSET_KIND_TECHNIQUE_PASS, "technique passes"},
    {ASSET_KIND_MATERIAL, "graphics materials"},
    // Kinds the scene files itself.
    {ASSET_KIND_MESH, nullptr},
    {ASSET_KIND_CAMERA, nullptr},
    {ASSET_KIND_LIGHT, nullptr},
    {ASSET_KIND_SOUND, nullptr},
    {ASSET_KIND_ANIMATION, nullptr},
    {ASSET_KIND_TEXTURE_TREE, nullptr},
    {ASSET_KIND_TECHNIQUE_STATE, nullptr},
    {ASSET_KIND_SEQUENCE, nullptr},
    {ASSET_KIND_VARIABLE, nullptr},
    {ASSET_KIND_METHOD, nullptr},
};

// Runs each row with its own log and manager, so nothing filed for one kind can hide an error in
// the next.
TEST(AssetsManager, AddAssetFilesEachKindIntoItsListOnly)
{
    for (const SAddAssetRow& row : ADD_ASSET_ROWS)
    {
        SCOPED_TRACE(row.m_iKind);
        CDestructionLog log;
        CAsset* pAsset = new CLoggedAsset(row.m_iKind, "A", log);
        {
            // The inner scope ends the manager's life before the final log check. A font needs
            // this, as Release leaves it alive and the destructor deletes it.
            CAssetsManager manager(ASSETS_MANAGER_SCENE);
            EXPECT_EQ(manager.AddAsset(pAsset), pAsset);

            // Comparing the whole vector proves three things at once: the asset is in the expected
            // list, it is there once, and it is in no other list of the table.
            const std::vector<std::string> holders = ListsHolding(manager, pAsset);
            if (row.m_szList != nullptr)
                EXPECT_EQ(holders, std::vector<std::string>{row.m_szList});
            else
                EXPECT_TRUE(holders.empty());

            // Filing a texture also creates one variant record; the other kinds must leave that
            // list empty.
            const uint32_t uiVariants = row.m_iKind == ASSET_KIND_TEXTURE ? 1 : 0;
            EXPECT_EQ(manager.GetTextureVariants().GetCount(), uiVariants);
            manager.Release();
        }
        // An asset that was not filed is not owned by the manager, so it must still be alive here
        // and the test deletes it. After that the log holds one "A" for both sorts of row.
        if (row.m_szList == nullptr)
        {
            EXPECT_TRUE(log.empty());
            delete pAsset;
        }
        EXPECT_EQ(log, CDestructionLog{"A"});
    }
}

TEST(AssetsManager, NullAssetIsNeverFiled)
{
    CAssetsManager manager(ASSETS_MANAGER_OPUS);
    // AddAsset hands back its argument, so null comes back as null, and no empty slot may appear
    // in a list.
    EXPECT_EQ(manager.AddAsset(nullptr), nullptr);
    manager.AddSprite(nullptr);
    manager.AddTexture(nullptr);
    manager.AddSpriteState(nullptr);
    EXPECT_EQ(manager.GetSprites().GetCount(), 0u);
    EXPECT_EQ(manager.GetTextures().GetCount(), 0u);
    EXPECT_EQ(manager.GetTextureVariants().GetCount(), 0u);
    EXPECT_EQ(manager.GetSpriteStates().GetCount(), 0u);
}

TEST(AssetsManager, TextureVariantRecordsFollowTheTexturesAndStartZeroed)
{
    CDestructionLog log;
    CAssetsManager manager(ASSETS_MANAGER_SCENE);
    // One texture comes in through the typed adder and one through AddAsset, to show that both
    // routes add a variant record.
    manager.AddTexture(new CLoggedAsset(ASSET_KIND_TEXTURE, "T0", log));
    manager.AddAsset(new CLoggedAsset(ASSET_KIND_TEXTURE, "T1", log));

    ASSERT_EQ(manager.GetTextureVariants().GetCount(), manager.GetTextures().GetCount());
    for (const STextureVariantContainer* pVariant : manager.GetTextureVariants())
    {
        // A fatal check, because the next lines read through the pointer.
        ASSERT_NE(pVariant, nullptr);
        EXPECT_EQ(pVariant->m_uiData[0], 0u);
        EXPECT_EQ(pVariant->m_uiData[1], 0u);
    }
    manager.Release();
    EXPECT_EQ(manager.GetTextureVariants().GetCount(), 0u);
}

TEST(AssetsManager, AddFontRefusesTheSameFontButAddSpriteListsItTwice)
{
    CDestructionLog log;
    {
        CAssetsManager manager(ASSETS_MANAGER_SCENE);
        CAsset* pFont = new CLoggedAsset(ASSET_KIND_FONT, "Font", log);
        manager.AddFont(pFont);
        // The second add goes through AddAsset, so the duplicate check has to hold on that route
        // as well: the count stays 1.
        manager.AddAsset(pFont);
        EXPECT_EQ(manager.GetFonts().GetCount(), 1u);

        CAsset* pSprite = new CLoggedAsset(ASSET_KIND_SPRITE, "Sprite", log);
        manager.AddSprite(pSprite);
        manager.AddSprite(pSprite);
        EXPECT_EQ(manager.GetSprites().GetCount(), 2u);
        manager.Release();
    }
    // "Sprite" was listed twice but is logged once, by Release; "Font" follows from the
    // destructor. The extra parentheses keep the macro from splitting its arguments at the comma
    // inside the braces.
    EXPECT_EQ(log, (CDestructionLog{"Sprite", "Font"}));
}

// ---------------------------------------------------------------------------------------------------------------
// Finds
// ---------------------------------------------------------------------------------------------------------------

struct SFindRow
{
    const char* m_szName;
    // Takes a plain CAsset for each row, which works because the typed adders accept an asset of
    // another kind.
    std::function<void(CAssetsManager&, CAsset*)> m_Add;
    std::function<const CNamed*(const CAssetsManager&, const std::string&)> m_Find;
};

// Builds a row from one word: KV_FIND_ROW(Sprite) gives the label "Sprite", a call to AddSprite
// and a call to FindSprite. The explicit return type brings the pointers of the different finds to
// a common const CNamed*.
#define KV_FIND_ROW(Kind) \
    SFindRow{#Kind, \
             [](CAssetsManager& m, CAsset* p) { m.Add##Kind(p); }, \
             [](const CAssetsManager& m, const std::string& s) -> const CNamed* { return m.Find##Kind(s); }}

// The table is built on the first call and then shared by the tests that loop over it.
const std::vector<SFindRow>& FindRows()
{
    static const std::vector<SFindRow> rows = {
        KV_FIND_ROW(Animation),
        KV_FIND_ROW(AnimationPlaybackState),
        KV_FIND_ROW(Effect),
        KV_FIND_ROW(Geometry),
        KV_FIND_ROW(GeometryTree),
        KV_FIND_ROW(GraphicsMaterial),
        KV_FIND_ROW(Mesh),
        KV_FIND_ROW(ParticleEmitter),
        KV_FIND_ROW(ParticleState),
        KV_FIND_ROW(Sequence),
        KV_FIND_ROW(Sound),
        KV_FIND_ROW(Sprite),
        KV_FIND_ROW(SpriteState),
        KV_FIND_ROW(Subset),
        KV_FIND_ROW(TechniqueState),
        KV_FIND_ROW(Texture),
        KV_FIND_ROW(TextureAtlas),
        KV_FIND_ROW(TextureImage),
    };
    return rows;
}

#undef KV_FIND_ROW

TEST(AssetsManager, FindIgnoresCaseAndReturnsTheFirstMatch)
{
    for (const SFindRow& row : FindRows())
    {
        SCOPED_TRACE(row.m_szName);
        CDestructionLog log;
        CAssetsManager manager(ASSETS_MANAGER_SCENE);
        // The kind is mesh in each row on purpose of the typed adder alone deciding the list;
        // "Other" goes in first so that a find cannot succeed by returning the first entry.
        CAsset* pOther = new CLoggedAsset(ASSET_KIND_MESH, "Other", log);
        CAsset* pFirst = new CLoggedAsset(ASSET_KIND_MESH, "Stone", log);
        CAsset* pSecond = new CLoggedAsset(ASSET_KIND_MESH, "STONE", log);
        row.m_Add(manager, pOther);
        row.m_Add(manager, pFirst);
        row.m_Add(manager, pSecond);

        EXPECT_EQ(row.m_Find(manager, "stone"), pFirst);
        // "STONE" is the exact spelling of the second asset, yet the earlier "Stone" wins: order
        // of adding decides, not the closer spelling.
        EXPECT_EQ(row.m_Find(manager, "STONE"), pFirst);
        EXPECT_EQ(row.m_Find(manager, "Other"), pOther);
        // A prefix is no match, and neither is an empty name.
        EXPECT_EQ(row.m_Find(manager, "Ston"), nullptr);
        EXPECT_EQ(row.m_Find(manager, ""), nullptr);
        manager.Release();
        EXPECT_EQ(log.size(), 3u);
    }
}

TEST(AssetsManager, FindLooksOnlyInItsOwnList)
{
    for (const SFindRow& row : FindRows())
    {
        SCOPED_TRACE(row.m_szName);
        CDestructionLog log;
        CAssetsManager manager(ASSETS_MANAGER_SCENE);
        // Cameras have no find of their own, so no find may see this one.
        manager.AddCameraAsset(new CLoggedAsset(ASSET_KIND_CAMERA, "Stone", log));
        EXPECT_EQ(row.m_Find(manager, "Stone"), nullptr);
        manager.Release();
    }
}

TEST(AssetsManager, GetAnimationIsNullPastTheEnd)
{
    CDestructionLog log;
    CAssetsManager manager(ASSETS_MANAGER_SCENE);
    CAsset* pAnimation = new CLoggedAsset(ASSET_KIND_ANIMATION, "Walk", log);
    manager.AddAnimation(pAnimation);
    EXPECT_EQ(manager.GetAnimationCount(), 1u);
    EXPECT_EQ(manager.GetAnimation(0), pAnimation);
    EXPECT_EQ(manager.GetAnimation(1), nullptr);
    // Adding 1 to UINT32_MAX wraps to 0, so a range check written as index + 1 <= count would
    // accept this index.
    EXPECT_EQ(manager.GetAnimation(UINT32_MAX), nullptr);
    manager.Release();
}

// ---------------------------------------------------------------------------------------------------------------
// Release
// ---------------------------------------------------------------------------------------------------------------

// Files one asset into every list, in member order, each named after its list.
void FillEveryList(CAssetsManager& manager, CDestructionLog& log)
{
    manager.AddCameraAsset(new CLoggedAsset(ASSET_KIND_CAMERA, "camera", log));
    manager.AddFont(new CLoggedAsset(ASSET_KIND_FONT, "font", log));
    manager.AddSubset(new CLoggedAsset(ASSET_KIND_SUBSET, "subset", log));
    manager.AddMesh(new CLoggedAsset(ASSET_KIND_MESH, "mesh", log));
    manager.AddParticleState(new CLoggedAsset(ASSET_KIND_PARTICLE_STATE, "particle state", log));
    manager.AddParticleEmitter(new CLoggedAsset(ASSET_KIND_PARTICLE_EMITTER, "particle emitter", log));
    manager.AddParticleInfluence(new CLoggedAsset(ASSET_KIND_PARTICLE_INFLUENCE, "particle influence", log));
    manager.AddSprite(new CLoggedAsset(ASSET_KIND_SPRITE, "sprite", log));
    manager.AddSequence(new CLoggedAsset(ASSET_KIND_SEQUENCE, "sequence", log));
    manager.AddSequenceTree(new CLoggedAsset(ASSET_KIND_SEQUENCE_TREE, "sequence tree", log));
    // Sprite states and, further down, animation playback states are CLoggedState objects, since
    // they are named objects and not assets.
    manager.AddSpriteState(new CLoggedState("sprite state", log));
    manager.AddTextureAtlas(new CLoggedAsset(ASSET_KIND_TEXTURE_ATLAS, "texture atlas", log));
    manager.AddTextureImage(new CLoggedAsset(ASSET_KIND_TEXTURE_IMAGE, "texture image", log));
    manager.AddGeometry(new CLoggedAsset(ASSET_KIND_GEOMETRY, "geometry", log));
    manager.AddGeometryTree(new CLoggedAsset(ASSET_KIND_GEOMETRY_TREE, "geometry tree", log));
    manager.AddLightAsset(new CLoggedAsset(ASSET_KIND_LIGHT, "light", log));
    manager.AddGraphicsMaterial(new CLoggedAsset(ASSET_KIND_MATERIAL, "graphics material", log));
    manager.AddTechniqueState(new CLoggedAsset(ASSET_KIND_TECHNIQUE_STATE, "technique state", log));
    manager.AddTexture(new CLoggedAsset(ASSET_KIND_TEXTURE, "texture", log));
    manager.AddTextureTree(new CLoggedAsset(ASSET_KIND_TEXTURE_TREE, "texture tree", log));
    manager.AddTechniquePass(new CLoggedAsset(ASSET_KIND_TECHNIQUE_PASS, "technique pass", log));
    manager.AddAnimation(new CLoggedAsset(ASSET_KIND_ANIMATION, "animation", log));
    manager.AddAnimationPlaybackState(new CLoggedState("animation playback state", log));
    manager.AddSound(new CLoggedAsset(ASSET_KIND_SOUND, "sound", log));
    manager.AddEffect(new CLoggedAsset(ASSET_KIND_EFFECT, "effect", log));
}

TEST(AssetsManager, ReleaseDeletesInItsFixedOrderAndLeavesFontsToTheDestructor)
{
    CDestructionLog log;
    {
        CAssetsManager manager(ASSETS_MANAGER_OPUS);
        FillEveryList(manager, log);
        manager.Release();

        // The order is Release's own, not the order of filing: "camera" is filed first but dies
        // eighteenth, while "sound" is filed second to last and dies first. 25 objects were filed
        // and 24 names stand here; "font" is the one left out.
        const CDestructionLog expected = {
            "sound", "animation playback state", "animation", "geometry", "geometry tree",
            "texture tree", "texture", "texture image", "texture atlas", "sprite state", "sprite",
            "mesh", "subset", "graphics material", "particle influence", "particle emitter",
            "particle state", "camera", "light", "effect", "technique pass", "technique state",
            "sequence tree", "sequence",
        };
        EXPECT_EQ(log, expected);

        for (const SAssetList& list : ASSET_LISTS)
        {
            SCOPED_TRACE(list.m_szName);
            // The font list keeps its one entry after Release; the other lists must be empty.
            const uint32_t uiExpected = std::string(list.m_szName) == "fonts" ? 1 : 0;
            EXPECT_EQ((manager.*list.m_pfnGet)().GetCount(), uiExpected);
        }
        EXPECT_EQ(manager.GetSpriteStates().GetCount(), 0u);
        EXPECT_EQ(manager.GetAnimationPlaybackStates().GetCount(), 0u);
        EXPECT_EQ(manager.GetTextureVariants().GetCount(), 0u);
        EXPECT_EQ(manager.FindSprite("sprite"), nullptr);

        // With the log cleared, a second Release must delete nothing, the surviving font included.
        log.clear();
        manager.Release();
        EXPECT_TRUE(log.empty());
    }
    // The manager has gone out of scope by now, and its destructor has deleted the font.
    EXPECT_EQ(log, CDestructionLog{"font"});
}

TEST(AssetsManager, ReleaseFreesAnAssetListedMoreThanOnceOnce)
{
    struct SCase
    {
        const char* m_szName;
        // Files one asset in more than one place; the lambdas differ in the route and the lists
        // they use.
        std::function<void(CAssetsManager&, CAsset*)> m_File;
    };
    const SCase cases[] = {
        {"same sprite added twice", [](CAssetsManager& m, CAsset* p) { m.AddSprite(p); m.AddSprite(p); }},
        {"filed by kind and by a typed add", [](CAssetsManager& m, CAsset* p) { m.AddAsset(p); m.AddSprite(p); }},
        {"in two lists", [](CAssetsManager& m, CAsset* p) { m.AddSprite(p); m.AddMesh(p); m.AddSequence(p); }},
        {"texture added twice", [](CAssetsManager& m, CAsset* p) { m.AddTexture(p); m.AddAsset(p); }},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.m_szName);
        CDestructionLog log;
        CAssetsManager manager(ASSETS_MANAGER_SCENE);
        // The kind is sprite in each case, so AddAsset puts the asset among the sprites, even
        // where AddTexture has already put it among the textures.
        c.m_File(manager, new CLoggedAsset(ASSET_KIND_SPRITE, "Twice", log));
        manager.AddSprite(new CLoggedAsset(ASSET_KIND_SPRITE, "Once", log));
        manager.Release();
        // Which of the two dies first depends on the lists involved, so the names are sorted. The
        // test is about the count: a second "Twice" would make the comparison fail.
        std::sort(log.begin(), log.end());
        EXPECT_EQ(log, (CDestructionLog{"Once", "Twice"}));
    }
}

}
