/*
 * Pins down the basic behaviour of CAsset: its numeric kind codes, the texts of a new asset,
 * copying, and deletion through a base pointer. The kind table pairs each constant with a literal
 * number, so renumbering a constant fails the test instead of silently changing what stored
 * content means. The remaining tests build assets directly and need no files.
 */
#include "Assets/kv_Asset.h"

#include <gtest/gtest.h>

using namespace Korvane;

namespace {

// The class name only labels a failure. m_iKind holds the constant from the header and m_iExpected
// the number written out by hand, so the two can disagree.
struct SKindRow
{
    const char* m_szClass;
    int m_iKind;
    int m_iExpected;
};

// The codes are stored in content and compared across modules: they must not drift.
const SKindRow KIND_ROWS[] = {
    {"CTexture", ASSET_KIND_TEXTURE, 2},
    {"CTextureTree", ASSET_KIND_TEXTURE_TREE, 3},
    {"CTextureAtlas", ASSET_KIND_TEXTURE_ATLAS, 4},
    {"CTextureImage", ASSET_KIND_TEXTURE_IMAGE, 5},
    {"CCameraAsset", ASSET_KIND_CAMERA, 6},
    {"CMesh", ASSET_KIND_MESH, 8},
    {"CSubset", ASSET_KIND_SUBSET, 9},
    {"CMaterial", ASSET_KIND_MATERIAL, 10},
    {"CGeometry", ASSET_KIND_GEOMETRY, 11},
    {"CGeometryTree", ASSET_KIND_GEOMETRY_TREE, 12},
    {"CMethod", ASSET_KIND_METHOD, 13},
    {"CBlueprint", ASSET_KIND_BLUEPRINT, 14},
    {"CAnimation", ASSET_KIND_ANIMATION, 15},
    {"CAnimSet", ASSET_KIND_ANIM_SET, 16},
    {"CSequence", ASSET_KIND_SEQUENCE, 22},
    {"CSequenceTree", ASSET_KIND_SEQUENCE_TREE, 23},
    {"CEffect", ASSET_KIND_EFFECT, 27},
    {"CTechniquePass", ASSET_KIND_TECHNIQUE_PASS, 29},
    {"CTechniqueState", ASSET_KIND_TECHNIQUE_STATE, 30},
    {"CSound", ASSET_KIND_SOUND, 32},
    {"CLightAsset", ASSET_KIND_LIGHT, 34},
    {"CFont", ASSET_KIND_FONT, 35},
    {"CSprite", ASSET_KIND_SPRITE, 36},
    {"CSkeleton", ASSET_KIND_SKELETON, 41},
    {"CVariable", ASSET_KIND_VARIABLE, 46},
    {"CParticleState", ASSET_KIND_PARTICLE_STATE, 47},
    {"CParticleEmitter", ASSET_KIND_PARTICLE_EMITTER, 48},
    {"CParticleInfluence", ASSET_KIND_PARTICLE_INFLUENCE, 49},
    {"CPalette", ASSET_KIND_PALETTE, 50},
};

TEST(AssetKind, CodesMatchTheKindTable)
{
    for (const SKindRow& row : KIND_ROWS)
    {
        SCOPED_TRACE(row.m_szClass);
        EXPECT_EQ(row.m_iKind, row.m_iExpected);
        // The first check covers the constant, this one that an asset returns the kind it was
        // constructed with unchanged.
        EXPECT_EQ(CAsset(row.m_iKind).GetKind(), row.m_iExpected);
    }
}

TEST(Asset, FreshAssetHasTheDefaultTexts)
{
    // Three unrelated kinds, to show that the default texts do not depend on the kind.
    for (int iKind : {ASSET_KIND_TEXTURE, ASSET_KIND_SOUND, ASSET_KIND_PARTICLE_INFLUENCE})
    {
        CAsset asset(iKind);
        EXPECT_EQ(asset.GetName(), "_NONAME_");
        EXPECT_EQ(asset.GetFileName(), "undefined_filename");
        // Unlike the name and file name, the path starts out empty and has no placeholder text, so
        // code testing for an unset value must treat them differently.
        EXPECT_EQ(asset.GetFilePath(), "");
        EXPECT_EQ(asset.GetKind(), iKind);
    }
}

TEST(Asset, CopyTakesNameKindAndBothFileTextsAndIsIndependent)
{
    CAsset source(ASSET_KIND_SOUND);
    source.SetName("Music");
    source.SetFileName("music.ogg");
    source.SetFilePath("Content\\Sounds\\music.ogg");

    CAsset copy(source);
    EXPECT_EQ(copy.GetName(), "Music");
    EXPECT_EQ(copy.GetKind(), ASSET_KIND_SOUND);
    EXPECT_EQ(copy.GetFileName(), "music.ogg");
    EXPECT_EQ(copy.GetFilePath(), "Content\\Sounds\\music.ogg");

    // Changes the copy after it was checked; the source must keep its texts, so the two cannot
    // share string storage that is written through.
    copy.SetName("Other");
    copy.SetFileName("other.ogg");
    EXPECT_EQ(source.GetName(), "Music");
    EXPECT_EQ(source.GetFileName(), "music.ogg");
}

TEST(Asset, DeletingThroughTheBaseRunsTheDerivedDestructor)
{
    // Static because a local class cannot use the automatic variables of the function around it.
    static int s_iDestroyed = 0;
    struct CDerived : CAsset
    {
        CDerived() : CAsset(ASSET_KIND_SPRITE) {}
        ~CDerived() override { ++s_iDestroyed; }
    };
    // Held as CNamed, the base above CAsset, so the count reaches 1 only if the destructor is
    // virtual from there down.
    CNamed* pNamed = new CDerived();
    delete pNamed;
    EXPECT_EQ(s_iDestroyed, 1);
}

}
