/*
 * Feeds small scripts, each holding one reference that cannot be resolved, to the matching reader
 * and checks the message that results. Each table row pairs a reading function with a script and
 * the exact line expected. Messages reach the tests through an output hook that appends to one
 * shared list, which is emptied before each row. The test reads the script twice, through two
 * separate scenes: the first read must say the expected line once, and the second must add no line
 * at all. The setup therefore has to clear the memory of lines already said before any reading
 * starts.
 */
#include "Animation/kv_AnimationPlaybackState.h"
#include "Animation/kv_AnimationReader.h"
#include "Assets/kv_AssetsManager.h"
#include "Assets/kv_ContentDesc.h"
#include "Assets/kv_Material.h"
#include "Assets/kv_Mesh.h"
#include "Assets/kv_Sprite.h"
#include "Assets/kv_TechniqueStateReader.h"
#include "Assets/kv_Texture.h"
#include "Assets/kv_TextureReader.h"
#include "Assets/kv_TextureAtlas.h"
#include "Content/kv_Entity.h"
#include "Content/kv_Script.h"
#include "Core/kv_Message.h"
#include "Graphics/kv_Effect.h"
#include "Graphics/kv_TechniqueState.h"
#include "Physics/kv_ParticleReaders.h"
#include "Physics/kv_ParticleState.h"
#include "Scene/kv_Object3D.h"
#include "Scene/kv_Object3DReader.h"
#include "Scene/kv_Scene.h"
#include "Sequencer/kv_SequenceBlock.h"
#include "Sequencer/kv_SequenceContentEffect.h"
#include "Sequencer/kv_SequenceContentImage.h"
#include "Sequencer/kv_SequenceContentScene.h"
#include "Sequencer/kv_SequenceContentTypes.h"
#include "Sequencer/kv_SequenceReader.h"
#include "Sequencer/kv_SequenceTree.h"
#include "kv_SequencerTestSupport.h"
#include "support/kv_AssetLoadingSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace Korvane;
using AssetLoadingTest::CTempFolder;

namespace
{
    // The lines said on the message path while a row runs.
    std::vector<std::string>& SaidLines()
    {
        // The hook is a plain function and carries no state of its own, so the list sits in a
        // static that the hook and the tests both reach. It outlives each test, hence the clearing
        // in SetUp.
        static std::vector<std::string> s_Lines;
        return s_Lines;
    }

    void KeepLine(const char* szLine)
    {
        // Builds a string from the characters, so the stored line does not depend on how long the
        // caller's buffer lives.
        SaidLines().emplace_back(szLine);
    }

    // Reads the first entity of a script into an empty scene's assets, as a
    // production's reader would at load.
    class CBrokenReference
    {
    public:
        // Writes the text to a file because the script loads from a path. The returned reference
        // points into m_Script, and each call loads into that same script and file name, so finish
        // with one entity before calling again.
        const CEntity& Read(const std::string& strText, const char* szCategory)
        {
            EXPECT_TRUE(m_Script.LoadFile(m_Folder.Write("Broken.script", strText).string()));
            const CEntity* pEntity = m_Script.GetEntity(szCategory);
            EXPECT_NE(pEntity, nullptr) << strText;
            // A wrong category in a row is reported by the check above, and the reader then gets
            // this empty entity instead of a null dereference. It is static because the function
            // returns a reference to it.
            static const CEntity s_Empty("", "");
            return pEntity != nullptr ? *pEntity : s_Empty;
        }

        // Members are destroyed in reverse order, so the scene outlasts the script whose entities
        // were read into it.
        CScene m_Scene;
        CTempFolder m_Folder;
        CScript m_Script;
    };

    using FReadBroken = void (*)(CBrokenReference& fixture, const std::string& strText);

    // The block itself is not examined. As in the helpers below, the outcome under test is the
    // line said during the read, and the unique_ptr just frees the result.
    void ReadBlock(CBrokenReference& fixture, const std::string& strText)
    {
        SSequenceBlockData entry;
        std::unique_ptr<CSequenceBlock> pBlock(ReadSequenceBlock(fixture.Read(strText, "sequence_block"), entry, &fixture.m_Scene));
    }

    // A scene block's keys, on the entity that carries them.
    void ReadSceneKeys(CBrokenReference& fixture, const std::string& strText)
    {
        // Applies the keys directly to a content object on the stack, so the camera and light rows
        // need no surrounding block or CONTENT entity.
        CSequenceContentScene content;
        ReadSceneContentKeys(content, fixture.Read(strText, "ANIMATION"), fixture.m_Scene);
    }

    void ReadMaterial(CBrokenReference& fixture, const std::string& strText)
    {
        // The unique_ptr takes a null result as well as a material, so the row with an unknown
        // TYPE needs no branch here.
        std::unique_ptr<CGraphicsMaterial> pMaterial(ReadGraphicsMaterial(fixture.Read(strText, "GRAPHICS_MATERIAL"), &fixture.m_Scene));
    }

    // Serves three rows: a missing geometry, a missing material on a cube, and a missing subset
    // inside a layer.
    void ReadMeshEntity(CBrokenReference& fixture, const std::string& strText)
    {
        // The factory files the mesh in the scene's assets.
        ReadMesh(fixture.Read(strText, "MESH"), &fixture.m_Scene);
        // The return value is not kept, since the scene owns the mesh; releasing the scene is what
        // frees it. The test releases the scene once more at its end, so Release has to bear a
        // second call.
        fixture.m_Scene.Release();
    }

    // Used both for a geometry missing on the subset itself and for a material missing on a
    // Surface nested in it. In the second case the expected line names both entities.
    void ReadSubsetEntity(CBrokenReference& fixture, const std::string& strText)
    {
        std::unique_ptr<CSubset> pSubset(ReadSubset(fixture.Read(strText, "SUBSET"), &fixture.m_Scene));
    }

    // Four rows pass through here, each with one component whose mesh, sprite state, texture or
    // particle state does not exist. The expected lines name the object as well as the component.
    void ReadObject(CBrokenReference& fixture, const std::string& strText)
    {
        // The object goes into the scene's actors.
        ReadObject3D(fixture.Read(strText, "object3D"), &fixture.m_Scene);
        fixture.m_Scene.Release();
    }

    void ReadTechniqueStateEntity(CBrokenReference& fixture, const std::string& strText)
    {
        std::unique_ptr<CTechniqueState> pState(ReadTechniqueState(fixture.Read(strText, "TECHNIQUE_STATE"), &fixture.m_Scene));
    }

    // An effect "Glow" of no techniques.
    void ReadTechniqueStateOfGlow(CBrokenReference& fixture, const std::string& strText)
    {
        // With Glow present, the lookup gets past the effect and fails at the technique. The same
        // script read without this effect belongs to another row, which expects the unknown effect
        // line instead.
        auto* pEffect = new CEffect();
        pEffect->SetName("Glow");
        // The scene holds the effect from here on, so there is no delete in this function.
        fixture.m_Scene.AddEffect(pEffect);
        ReadTechniqueStateEntity(fixture, strText);
        fixture.m_Scene.Release();
    }

    void ReadSpriteEntity(CBrokenReference& fixture, const std::string& strText)
    {
        std::unique_ptr<CSprite> pSprite(ReadSprite(&fixture.Read(strText, "SPRITE"), &fixture.m_Scene));
    }

    void ReadSpriteStateEntity(CBrokenReference& fixture, const std::string& strText)
    {
        std::unique_ptr<CSpriteState> pState(ReadSpriteState(&fixture.Read(strText, "SPRITE_STATE"), &fixture.m_Scene));
    }

    void ReadAtlas(CBrokenReference& fixture, const std::string& strText)
    {
        // The page names a texture the empty scene does not have. The expected line names both the
        // atlas and the page.
        std::unique_ptr<CTextureAtlas> pAtlas(ReadTextureAtlas(&fixture.Read(strText, "TEXTURE_ATLAS"), &fixture.m_Scene));
    }

    // A sprite on an atlas of one page "Walk" with one frame "step": the
    // sprite's frame names a page or a frame the atlas does not have.
    void ReadSpriteOnAtlas(CBrokenReference& fixture, const std::string& strText)
    {
        auto* pSheet = new CTextureT<CTexture2D>();
        pSheet->SetName("Sheet");
        // The texture must be in the scene before the atlas is read, because the page refers to
        // Sheet by name. Without it the atlas would itself report a missing texture.
        fixture.m_Scene.AddTexture(pSheet);
        CTextureAtlas* pAtlas = ReadTextureAtlas(
            &fixture.Read("TEXTURE_ATLAS Hero\n{\nTEXTURE_ATLAS_PAGE Walk\n{\nTEXTURE = Sheet\nTEXTURE_ATLAS_FRAME step\n{\nW = 8\nH = 8\n}\n}\n}\n",
                          "TEXTURE_ATLAS"),
            &fixture.m_Scene);
        // The sprite finds its atlas by the name Hero, so the atlas has to be added before the
        // sprite is read. Otherwise the read would stop at the missing atlas and not reach the
        // page or frame being tested.
        fixture.m_Scene.AddTextureAtlas(pAtlas);
        // Loads the sprite over the atlas script in the fixture. That is fine at this point
        // because the atlas entity has already been turned into an object.
        std::unique_ptr<CSprite> pSprite(ReadSprite(&fixture.Read(strText, "SPRITE"), &fixture.m_Scene));
        fixture.m_Scene.Release();
    }

    void ReadTextureImageEntity(CBrokenReference& fixture, const std::string& strText)
    {
        std::unique_ptr<CTextureImage> pImage(ReadTextureImage(&fixture.Read(strText, "TEXTURE_IMAGE"), &fixture.m_Scene, nullptr));
    }

    void ReadContent(CBrokenReference& fixture, const std::string& strText)
    {
        const CEntity& content = fixture.Read(strText, "CONTENT");
        // MakeSequenceContent takes a filled record and not an entity, so NAME and TYPE are copied
        // out by hand. The record also points at the entity, which stays in the fixture's script
        // for the whole call.
        SSequenceContentRead read;
        read.m_pContent = &content;
        read.m_strName = content.GetPropertyValueAsString("NAME");
        read.m_strType = content.GetPropertyValueAsString("TYPE");
        // The one scene acts both as the node and as the assets manager, so names are looked up in
        // its empty assets.
        read.m_pNode = &fixture.m_Scene;
        read.m_pAssetsManager = &fixture.m_Scene;
        std::unique_ptr<CSequenceContent> pContent(MakeSequenceContent(read));
    }

    void ReadPlaybackState(CBrokenReference& fixture, const std::string& strText)
    {
        // Works in two steps: the script is first read into a plain record without the scene, then
        // the state is created from that record with the scene, where the animation name can be
        // looked up.
        SAnimationPlaybackState record;
        ReadAnimationPlaybackStateDescription(fixture.Read(strText, "ANIMATION_PLAYBACK_STATE"), record);
        std::unique_ptr<CAnimationPlaybackState> pState(CreateAnimationPlaybackState(&fixture.m_Scene, record));
    }

    void ReadParticles(CBrokenReference& fixture, const std::string& strText)
    {
        // The unresolved name sits in the INTERNAL_MOTION child, and the expected line names that
        // child, not the particle state around it.
        std::unique_ptr<CParticleState> pState(ReadParticleState(&fixture.Read(strText, "PARTICLE_STATE"), &fixture.m_Scene));
    }

    void ReadTree(CBrokenReference& fixture, const std::string& strText)
    {
        // The tree row has a single node with an unknown sequence. The expected line names the
        // node and its key, not the tree.
        std::unique_ptr<CSequenceTree> pTree(ReadSequenceTree(&fixture.Read(strText, "SEQUENCE_TREE"), &fixture.m_Scene));
    }

    struct SBrokenRow
    {
        // Also becomes the last part of the test's name, so it must be unique in the table and
        // made of letters, digits or underscores, as GoogleTest requires.
        const char* m_szName;
        FReadBroken m_pfnRead;
        const char* m_szScript;
        // Compared as a whole line, so any change to a reader's wording has to be made here too.
        const char* m_szMessage; // the one line said, without its line feed
    };

    // GoogleTest finds this function by argument type and uses it to print the row. Without it a
    // failure would show the raw bytes of the struct.
    void PrintTo(const SBrokenRow& row, std::ostream* pOut) { *pOut << row.m_szName; }

    class UnresolvedNames : public ::testing::TestWithParam<SBrokenRow>
    {
    protected:
        // Objects, renderers and scene blocks are made as the player makes them.
        SequencerTest::CSequencerEngine m_Engine;

        void SetUp() override
        {
            // Clearing and forgetting come before the hook is set, so the row starts with an empty
            // list. Without ForgetSaidMessages, a line already said earlier in the same process
            // could be held back, and the count would be 0 instead of 1.
            SaidLines().clear();
            ForgetSaidMessages();
            SetMessageOutputHook(&KeepLine);
        }
        // Unhooks the list, so that messages from later tests are not gathered into it.
        void TearDown() override { SetMessageOutputHook(nullptr); }
    };

    // A name in a script that finds nothing is said once at load, as one line
    // naming the entity, the key and the name, and what the player does instead.
    TEST_P(UnresolvedNames, AreSaidOnceWithTheirKeyAndName)
    {
        const SBrokenRow& row = GetParam();
        // Lines reach the hook with their line feed, which the table leaves out, so it is added
        // before comparing.
        const std::string strLine = std::string(row.m_szMessage) + "\n";
        CBrokenReference fixture;
        row.m_pfnRead(fixture, row.m_szScript);
        // Counts exact matches, so other lines said during the first read do not fail the row,
        // while saying the expected line twice does. The whole list is printed on failure to show
        // what was said instead.
        EXPECT_EQ(std::count(SaidLines().begin(), SaidLines().end(), strLine), 1) << ::testing::PrintToString(SaidLines());

        // The same broken reference read again says nothing more.
        const size_t uiSaid = SaidLines().size();
        // A new fixture means a new scene, so nothing kept in the first scene can be what silences
        // the repeat. The size check covers all lines: if the first read said one, the total must
        // still be one afterwards.
        CBrokenReference again;
        row.m_pfnRead(again, row.m_szScript);
        EXPECT_EQ(SaidLines().size(), uiSaid) << ::testing::PrintToString(SaidLines());
        fixture.m_Scene.Release();
        again.m_Scene.Release();
    }

    // To add a case, pick the helper that reads the outermost entity of the script.
    // BlockPlaybackState, for example, goes through ReadBlock, although the name that fails is
    // PLAYBACK two levels down and the line speaks of ANIMATION A. In EffectBlockTechniqueState
    // the missing name is not in the script at all: TYPE = BRIGHTNESS leads to the technique state
    // Brightness_01. The function at the end turns the row's name into the test's suffix, giving
    // names that end in /BlockPlaybackState and not in a bare index.
    INSTANTIATE_TEST_SUITE_P(
        Sequencer, UnresolvedNames,
        ::testing::Values(
            SBrokenRow{"BlockPlaybackState", &ReadBlock,
                       "sequence_block B\n{\nCONTENT C\n{\nNAME = S\nTYPE = SCENE\nANIMATION A\n{\nPLAYBACK = Gone\n}\n}\n}\n",
                       "ANIMATION A: PLAYBACK \"Gone\" resolves to nothing, the block plays no animation"},
            SBrokenRow{"BlockActiveCamera", &ReadSceneKeys, "ANIMATION A\n{\nACTIVE_CAMERA = Eye\n}\n",
                       "ANIMATION A: ACTIVE_CAMERA \"Eye\" resolves to nothing, the block has no camera and draws nothing"},
            SBrokenRow{"BlockActiveLight", &ReadSceneKeys, "ANIMATION A\n{\nACTIVE_LIGHT = Lamp\n}\n",
                       "ANIMATION A: ACTIVE_LIGHT \"Lamp\" resolves to nothing, the block draws without that light"},
            SBrokenRow{"MaterialTechniqueState", &ReadMaterial, "GRAPHICS_MATERIAL Brass\n{\nTYPE = LIT\nTECHNIQUE_STATE = Shiny\n}\n",
                       "GRAPHICS_MATERIAL Brass: TECHNIQUE_STATE \"Shiny\" resolves to nothing, what it covers is not drawn"},
            SBrokenRow{"MaterialType", &ReadMaterial, "GRAPHICS_MATERIAL Brass\n{\nTYPE = GLOSSY\n}\n",
                       "GRAPHICS_MATERIAL Brass: TYPE \"GLOSSY\" is neither LIT nor UNLIT, the material is skipped"},
            SBrokenRow{"MeshGeometry", &ReadMeshEntity, "MESH Hull\n{\nGEOMETRY = Box\n}\n",
                       "MESH Hull: GEOMETRY \"Box\" resolves to nothing, the mesh is not drawn"},
            SBrokenRow{"MeshMaterial", &ReadMeshEntity, "MESH Crate\n{\nTYPE = CUBE\nSIZE = 1, 1, 1\nMATERIAL = Wood\n}\n",
                       "MESH Crate: MATERIAL \"Wood\" resolves to nothing, the mesh is not drawn"},
            SBrokenRow{"MeshLayerSubset", &ReadMeshEntity, "MESH Ship\n{\nMeshLayer L\n{\nSubset = Keel\n}\n}\n",
                       "MESH Ship: Subset \"Keel\" resolves to nothing, the layer goes without it"},
            SBrokenRow{"SubsetGeometry", &ReadSubsetEntity, "SUBSET Keel\n{\nGEOMETRY = Plank\n}\n",
                       "SUBSET Keel: GEOMETRY \"Plank\" resolves to nothing, the subset is not drawn"},
            SBrokenRow{"SurfaceMaterial", &ReadSubsetEntity, "SUBSET Keel\n{\nSurface Top\n{\ngraphics_material = Tar\n}\n}\n",
                       "SUBSET Keel, Surface Top: graphics_material \"Tar\" resolves to nothing, the surface is not drawn"},
            SBrokenRow{"RendererMesh", &ReadObject, "object3D Ring\n{\nCOMPONENT RigidMeshRenderer\n{\nMESH = Torus\n}\n}\n",
                       "object3D Ring, COMPONENT RigidMeshRenderer: MESH \"Torus\" resolves to nothing, the renderer draws nothing"},
            SBrokenRow{"RendererSpriteState", &ReadObject,
                       "object3D Guy\n{\nCOMPONENT Sprite\n{\nTYPE = SpriteRenderer\nSPRITE_STATE = Walking\n}\n}\n",
                       "object3D Guy, COMPONENT Sprite: SPRITE_STATE \"Walking\" resolves to nothing, the renderer draws nothing"},
            SBrokenRow{"RendererTexture", &ReadObject, "object3D Dust\n{\nCOMPONENT BillboardRenderer\n{\nTEXTURE = Speck\n}\n}\n",
                       "object3D Dust, COMPONENT BillboardRenderer: TEXTURE \"Speck\" resolves to nothing, the particles are drawn without it"},
            SBrokenRow{"RendererParticleState", &ReadObject, "object3D Dust\n{\nCOMPONENT InstancedMeshRenderer\n{\nPARTICLE_STATE = Cloud\n}\n}\n",
                       "object3D Dust, COMPONENT InstancedMeshRenderer: PARTICLE_STATE \"Cloud\" resolves to nothing, the component has no particles"},
            SBrokenRow{"TechniqueStateEffect", &ReadTechniqueStateEntity,
                       "TECHNIQUE_STATE Lit\n{\nEFFECT = Glow\nTECHNIQUE = Main\n}\n", "technique state Lit: unknown effect \"Glow\""},
            SBrokenRow{"TechniqueStateTechnique", &ReadTechniqueStateOfGlow,
                       "TECHNIQUE_STATE Lit\n{\nEFFECT = Glow\nTECHNIQUE = Main\n}\n",
                       "technique state Lit: effect Glow has no technique \"Main\""},
            SBrokenRow{"ImageTextureImage", &ReadContent, "CONTENT Logo\n{\nNAME = Badge\nTYPE = IMAGE\n}\n",
                       "CONTENT Logo: NAME \"Badge\" resolves to nothing, the block draws nothing"},
            SBrokenRow{"TextureImageTexture", &ReadTextureImageEntity, "TEXTURE_IMAGE Badge\n{\nTEXTURE = Crest\n}\n",
                       "TEXTURE_IMAGE Badge: TEXTURE \"Crest\" resolves to nothing, the image shows nothing"},
            SBrokenRow{"SpriteAtlas", &ReadSpriteEntity, "SPRITE Capguy\n{\nTEXTURE_ATLAS = Hero\n}\n",
                       "sprite Capguy: no texture atlas \"Hero\""},
            SBrokenRow{"SpritePage", &ReadSpriteOnAtlas,
                       "SPRITE Capguy\n{\nTEXTURE_ATLAS = Hero\nEVENT Idle\n{\nFRAME A\n{\nPAGE = Run\nFRAME = step\n}\n}\n}\n",
                       "sprite Capguy, event Idle: no such page, frame Run/step is skipped"},
            SBrokenRow{"SpriteFrame", &ReadSpriteOnAtlas,
                       "SPRITE Capguy\n{\nTEXTURE_ATLAS = Hero\nEVENT Idle\n{\nFRAME A\n{\nPAGE = Walk\nFRAME = leap\n}\n}\n}\n",
                       "sprite Capguy, event Idle: no such frame, frame Walk/leap is skipped"},
            SBrokenRow{"SpriteStateSprite", &ReadSpriteStateEntity, "SPRITE_STATE Walking\n{\nSPRITE = Capguy\n}\n",
                       "sprite state Walking: no sprite \"Capguy\""},
            SBrokenRow{"AtlasPageTexture", &ReadAtlas, "TEXTURE_ATLAS Hero\n{\nTEXTURE_ATLAS_PAGE Walk\n{\nTEXTURE = Sheet\n}\n}\n",
                       "texture atlas Hero, page Walk: no texture \"Sheet\""},
            SBrokenRow{"EffectBlockTechniqueState", &ReadContent, "CONTENT Dim\n{\nNAME = Dim\nTYPE = BRIGHTNESS\n}\n",
                       "CONTENT Dim: no technique state \"Brightness_01\" for TYPE BRIGHTNESS, the block draws nothing"},
            SBrokenRow{"SoundBlock", &ReadContent, "CONTENT Music\n{\nNAME = Theme\nTYPE = SOUND\n}\n",
                       "CONTENT Music: NAME \"Theme\" resolves to nothing, the block plays no sound"},
            SBrokenRow{"PlaybackStateAnimation", &ReadPlaybackState, "ANIMATION_PLAYBACK_STATE Spin\n{\nAnimation = Turn\n}\n",
                       "ANIMATION_PLAYBACK_STATE Spin: Animation \"Turn\" resolves to nothing, it plays nothing"},
            SBrokenRow{"ParticleInternalMotion", &ReadParticles,
                       "PARTICLE_STATE Cloud\n{\nINSTANCES = 4\nINTERNAL_MOTION M\n{\nANIMATION = Swirl\n}\n}\n",
                       "INTERNAL_MOTION M: ANIMATION \"Swirl\" resolves to nothing, the particles have no internal motion"},
            SBrokenRow{"SequenceTreeNode", &ReadTree, "SEQUENCE_TREE Show\n{\nNODE Intro\n{\nSEQUENCE = Opening\n}\n}\n",
                       "NODE Intro: SEQUENCE \"Opening\" resolves to nothing, the node plays nothing"}),
        [](const ::testing::TestParamInfo<SBrokenRow>& info) { return std::string(info.param.m_szName); });
}
