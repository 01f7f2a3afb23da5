/*
 * Packs the sample production's source folder into a package in a temporary folder, starts an
 * application on it and checks what the loaded opus and scene hold. SampleProductionEntries
 * gathers the source files and asks CompiledBlob for the shader binaries that go beside them. Both
 * tests write that list as Quellory.dat and must initialize the application before they query the
 * engine's globals. One test then follows the effect "Present" down to its pass and shader
 * objects, the other walks the blocks of the sequence "Main". The expected names and totals mirror
 * the production's content, so a change there needs a matching change here.
 */
#include "Application/kv_Application.h"
#include "Application/kv_Engine.h"
#include "Content/kv_Content.h"
#include "Graphics/kv_Effect.h"
#include "Graphics/kv_GraphicsResources.h"
#include "Graphics/kv_PipelineState.h"
#include "Graphics/kv_Shader.h"
#include "Graphics/kv_Technique.h"
#include "Sequencer/kv_Opus.h"
#include "Sequencer/kv_Sequence.h"
#include "Sequencer/kv_SequenceBlock.h"
#include "Sequencer/kv_SequenceContentEffect.h"
#include "Sequencer/kv_SequenceContentImage.h"
#include "Sequencer/kv_SequenceTrack.h"
#include "Assets/kv_Texture.h"
#include "Graphics/kv_TechniqueState.h"
#include "Scene/kv_Scene.h"

#include "support/kv_FolderApplication.h"
#include "support/kv_AssetLoadingSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace Korvane;
using AssetLoadingTest::CTempFolder;
using AssetLoadingTest::MakePackage;
using AssetLoadingTest::PakEntries;
using AssetLoadingTest::U32;

namespace
{
    using CPackageApplication = KorvaneTest::CFolderApplication;

    // What the build compiled for a source (key without extension + ext); on
    // the Windows side, whose real device takes real bytecode only, from the
    // windows build tree (under Wine the build machine's root is Z:). The null
    // device of the native tests takes the stand-in.
    std::string CompiledBlob(const std::string& stemKey, const char* szExtension, const std::string& standIn)
    {
#ifdef _WIN32
        static_cast<void>(standIn);
        std::string path = std::string("Z:") + KV_BINARY_DIR + "/shaders/Quellory/" + stemKey + szExtension;
        // The key part already has backslashes from the caller; this loop converts the separators
        // that came in with the build directory and the literal in between.
        for (char& c : path)
            if (c == '/')
                c = '\\';
        return KorvaneTest::ReadBytes(path);
#else
        static_cast<void>(stemKey);
        static_cast<void>(szExtension);
        return standIn;
#endif
    }

    // The sample production's source folder as the packer files it, with the
    // compiled blobs where the build puts them.
    PakEntries SampleProductionEntries()
    {
        const std::filesystem::path root = std::filesystem::path(KV_SOURCE_DIR) / "content" / "Quellory";
        // Directory iteration has no specified order, so the order of entries can differ between
        // machines; only a shader's blobs are sure to follow directly after their source.
        PakEntries entries;
        for (const auto& item : std::filesystem::recursive_directory_iterator(root))
        {
            // The recursive iterator yields the folders themselves too, and those have no bytes to
            // pack.
            if (!item.is_regular_file())
                continue;
            // generic_string gives forward slashes on each platform, so one replacement is enough:
            // a/b.hlsl is filed as a\b.hlsl on Windows and elsewhere alike.
            std::string key = std::filesystem::relative(item.path(), root).generic_string();
            for (char& c : key)
                if (c == '/')
                    c = '\\';
            entries.push_back({key, KorvaneTest::ReadBytes(item.path())});
            if (item.path().extension() != ".hlsl")
                continue;
            // Five is the length of ".hlsl", which the exact extension check above guarantees:
            // a\b_vs.hlsl leaves the stem a\b_vs.
            const std::string stem = key.substr(0, key.size() - 5);
            entries.push_back({stem + ".cso", CompiledBlob(stem, ".cso", U32(4) + "DXBC")});
            // Only vertex shader stems get an .il entry. The size test keeps size() - 3 from
            // wrapping below zero on short stems, and the comparison is case-sensitive, so a stem
            // ending in "_VS" would get none.
            if (stem.size() > 3 && stem.compare(stem.size() - 3, 3, "_vs") == 0)
                entries.push_back({stem + ".il", CompiledBlob(stem, ".il", U32(1) + U32(8) + "POSITION" + U32(0) + U32(6) + U32(0) + U32(0) + U32(0) + U32(0))});
        }
        return entries;
    }
}

// The opus's effect scripts build "Present" with both techniques over shaders,
// pipeline states and passes filed in the engine's registry.
TEST(SampleProduction, PresentEffectLoadsFromThePackage)
{
    // Declared before the application and therefore destroyed after it, so the folder object
    // outlives the application started on its root.
    CTempFolder folder;
    folder.Write("Quellory.dat", MakePackage(SampleProductionEntries()));
    CPackageApplication application(folder.GetRoot());
    ASSERT_TRUE(application.Initialize(CONTENT_KIND_PAK, false));
    ASSERT_NE(GetOpus(), nullptr);

    // The cast gives null both for an effect that was not found and for an object of another type,
    // so the single check below covers both.
    const CEffect* pEffect = dynamic_cast<const CEffect*>(GetOpus()->FindEffect("Present"));
    ASSERT_NE(pEffect, nullptr);
    EXPECT_EQ(pEffect->GetFolder(), "Present");
    const CGraphicsDeviceChildren& registry = GetGraphicsDeviceChildren();
    // Each row pairs a technique with its pixel shader; the technique's name also serves as the
    // name of its pass and its pipeline state in the registry.
    struct SRow
    {
        const char* m_szTechnique;
        const char* m_szPixelShader;
    };
    for (const SRow& row : {SRow{"Present", "Present_PS"}, SRow{"PresentLetterbox", "PresentLetterbox_PS"}})
    {
        SCOPED_TRACE(row.m_szTechnique);
        const CTechnique* pTechnique = pEffect->FindTechnique(row.m_szTechnique);
        ASSERT_NE(pTechnique, nullptr);
        ASSERT_EQ(pTechnique->PassCount(), 1u);
        const CTechniquePass* pPass = pTechnique->GetPass(0);
        EXPECT_EQ(pPass->GetPass(), registry.FindPass(row.m_szTechnique));
        EXPECT_EQ(pPass->GetPipelineState(), registry.FindPipelineState(row.m_szTechnique));
        // Two null pointers would compare equal on the next line, so presence is asserted first;
        // the input layout check also dereferences the pointer.
        ASSERT_NE(pPass->m_pVertexShader, nullptr);
        // Shaders and states are compared by address: the pass has to hold the registry's own
        // object, and an equal copy would fail. Both techniques share this vertex shader.
        EXPECT_EQ(pPass->m_pVertexShader, registry.FindVertexShader("Present_VS"));
        EXPECT_NE(pPass->m_pVertexShader->GetInputLayout(), nullptr);
        ASSERT_NE(pPass->m_pPixelShader, nullptr);
        EXPECT_EQ(pPass->m_pPixelShader, registry.FindPixelShader(row.m_szPixelShader));
        EXPECT_NE(pPass->m_pPixelShader->FindShaderResource("Canvas"), nullptr);
        EXPECT_EQ(pPass->m_pBlendState, registry.FindBlendState("Opaque"));
        EXPECT_EQ(pPass->m_pDepthStencilState, registry.FindDepthStencilState("DepthDisabled"));
        EXPECT_EQ(pPass->m_pRasterizerState, registry.FindRasterizerState("SolidNone"));
        EXPECT_EQ(pPass->GetInputCodes(), (std::vector<int32_t>{0}));
        EXPECT_EQ(pPass->GetOutputCodes(), (std::vector<int32_t>{2}));
        EXPECT_EQ(pPass->GetBlendMode(), 1);
    }
}

// The sample show's picture and effect blocks find their texture images and
// technique states, and the effect blocks bind the variables they write.
TEST(SampleProduction, PictureAndEffectBlocksFindWhatTheyDraw)
{
    CTempFolder folder;
    folder.Write("Quellory.dat", MakePackage(SampleProductionEntries()));
    CPackageApplication application(folder.GetRoot());
    ASSERT_TRUE(application.Initialize(CONTENT_KIND_PAK, false));
    ASSERT_NE(GetCurrentScene(), nullptr);
    const CSequence* pSequence = dynamic_cast<const CSequence*>(GetCurrentScene()->FindSequence("Main"));
    ASSERT_NE(pSequence, nullptr);
    // The totals prove that the casts below matched. Without them a sequence holding no picture or
    // effect blocks would pass the loop unnoticed.
    uint32_t uiImages = 0;
    uint32_t uiEffects = 0;
    for (const CSequenceTrack* pTrack : pSequence->GetTracks())
    {
        for (const CSequenceBlock* pBlock : pTrack->GetBlocks())
        {
            SCOPED_TRACE(pBlock->GetName());
            CSequenceContent* pContent = pBlock->GetContent();
            ASSERT_NE(pContent, nullptr);
            EXPECT_NE(pContent->GetContentKind(), SEQUENCE_CONTENT_NULL);
            // Blocks with other content, such as sound, fall through both casts and get only the
            // two general checks above.
            if (auto* pImage = dynamic_cast<CSequenceContentImage*>(pContent))
            {
                ++uiImages;
                // A failed ASSERT leaves the whole test, not just this block, so the totals at the
                // end are then not compared.
                ASSERT_NE(pImage->GetImage(), nullptr);
                EXPECT_NE(pImage->GetImage()->GetTexture(), nullptr);
                ASSERT_NE(pImage->GetTechniqueState(), nullptr);
                EXPECT_TRUE(pImage->GetTechniqueState()->IsConsistent());
                EXPECT_NE(GetOpus()->FindTechniqueState(pImage->GetTechniqueState()->GetName()), nullptr);
            }
            if (auto* pEffect = dynamic_cast<CSequenceContentEffect*>(pContent))
            {
                ++uiEffects;
                ASSERT_NE(pEffect->GetTechniqueState(), nullptr);
                EXPECT_TRUE(pEffect->GetTechniqueState()->IsConsistent());
                // Bound variables are indexed in step with the effect's fields, which lets a
                // failure name the script variable at the same index.
                const SPostProcessingEffect& effect = pEffect->GetEffect();
                for (uint32_t i = 0; i < effect.GetFieldCount(); ++i)
                    EXPECT_NE(pEffect->GetBoundVariable(i), nullptr) << effect.m_Fields[i].m_szVariable;
            }
        }
    }
    // The pictures track's four, the procedural section's pinwheel and the closing's backdrop.
    EXPECT_EQ(uiImages, 6u);
    EXPECT_EQ(uiEffects, 9u);
}
