/*
 * Starts the application on a package built from the sample production's folder and checks either
 * what it loaded or why it refused to start. SampleProductionEntries gives pairs of key and bytes,
 * MakePackage turns them into Quellory.dat in a temp folder, and Initialize reads that with
 * CONTENT_KIND_PAK. Two tests use the entries unchanged and look at the loaded effect and the
 * sequence's blocks through GetOpus and GetCurrentScene. The parameterised test damages one entry
 * first and expects Initialize to fail with a known reason. The package has to be on disk before
 * Initialize runs, and the globals are read only after it has succeeded.
 */
#include "Application/kv_Application.h"
#include "Application/kv_Engine.h"
#include "Content/kv_Content.h"
#include "Core/kv_Message.h"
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
        // The stem comes with backslashes already, while the directory part is written with
        // slashes, so the loop below runs over the joined path and not over one piece of it.
        std::string path = std::string("Z:") + KV_BINARY_DIR + "/shaders/Quellory/" + stemKey + szExtension;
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
        PakEntries entries;
        // The iterator promises no order, so nothing may rely on an entry's position; the fault
        // test finds its entry by key. It throws if the folder is missing, which fails the test at
        // once.
        for (const auto& item : std::filesystem::recursive_directory_iterator(root))
        {
            if (!item.is_regular_file())
                continue;
            // Keys are relative to the root and use backslashes. The generic form has slashes on
            // every platform, so one loop is enough:
            // Assets/Effects/Present/Techniques/Present.script becomes
            // Assets\Effects\Present\Techniques\Present.script.
            std::string key = std::filesystem::relative(item.path(), root).generic_string();
            for (char& c : key)
                if (c == '/')
                    c = '\\';
            entries.push_back({key, KorvaneTest::ReadBytes(item.path())});
            if (item.path().extension() != ".hlsl")
                continue;
            // Five is the length of ".hlsl", so ...\present_vs.hlsl becomes ...\present_vs. The
            // extension test above guarantees that the key is longer than that.
            const std::string stem = key.substr(0, key.size() - 5);
            entries.push_back({stem + ".cso", CompiledBlob(stem, ".cso", U32(4) + "DXBC")});
            // Only vertex shaders get this second blob, and the suffix has to be a lower-case
            // "_vs". The size test comes first so that size() - 3 cannot wrap around on a short
            // stem.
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
    // Declared before the application, so it is destroyed after it and the package's folder
    // outlives its reader.
    CTempFolder folder;
    folder.Write("Quellory.dat", MakePackage(SampleProductionEntries()));
    CPackageApplication application(folder.GetRoot());
    ASSERT_TRUE(application.Initialize(CONTENT_KIND_PAK, false));
    ASSERT_NE(GetOpus(), nullptr);

    const CEffect* pEffect = dynamic_cast<const CEffect*>(GetOpus()->FindEffect("Present"));
    ASSERT_NE(pEffect, nullptr);
    EXPECT_EQ(pEffect->GetFolder(), "Present");
    // The comparisons below are between pointers: the pass has to hold the very objects the
    // registry files under these names, not equal copies.
    const CGraphicsDeviceChildren& registry = GetGraphicsDeviceChildren();
    struct SRow
    {
        const char* m_szTechnique;
        const char* m_szPixelShader;
    };
    // A technique's name is also that of its pass and its pipeline state, so "PresentLetterbox" is
    // looked up three times. Both techniques share the vertex shader Present_VS and differ in the
    // pixel shader.
    for (const SRow& row : {SRow{"Present", "Present_PS"}, SRow{"PresentLetterbox", "PresentLetterbox_PS"}})
    {
        SCOPED_TRACE(row.m_szTechnique);
        const CTechnique* pTechnique = pEffect->FindTechnique(row.m_szTechnique);
        ASSERT_NE(pTechnique, nullptr);
        ASSERT_EQ(pTechnique->PassCount(), 1u);
        const CTechniquePass* pPass = pTechnique->GetPass(0);
        EXPECT_EQ(pPass->GetPass(), registry.FindPass(row.m_szTechnique));
        EXPECT_EQ(pPass->GetPipelineState(), registry.FindPipelineState(row.m_szTechnique));
        ASSERT_NE(pPass->m_pVertexShader, nullptr);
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
    // The counts keep the loops honest: with no tracks or blocks every check inside would be
    // skipped and the test would pass on nothing.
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
            // Content of another kind passes both casts by and is counted in neither total; it
            // only has to exist and not be of the null kind.
            if (auto* pImage = dynamic_cast<CSequenceContentImage*>(pContent))
            {
                ++uiImages;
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
                // Bound variables share their index with the effect's fields, so field i has its
                // variable at i, and a failure prints the name the field asked for.
                const SPostProcessingEffect& effect = pEffect->GetEffect();
                for (uint32_t i = 0; i < effect.GetFieldCount(); ++i)
                    EXPECT_NE(pEffect->GetBoundVariable(i), nullptr) << effect.m_Fields[i].m_szVariable;
            }
        }
    }
    // The pictures track's four, the procedural section's pinwheel and the closing's backdrop.
    EXPECT_EQ(uiImages, 6u);
    // Both totals follow the sample's scripts, so adding or removing such a block there means
    // changing the number here.
    EXPECT_EQ(uiEffects, 9u);
}

namespace
{
    // One thing broken in the sample's present path: the entry's bytes replaced, or a text in it.
    struct SPresentFaultRow
    {
        // Becomes part of the test's name, so it must be unique and made of letters and digits.
        const char* m_szName;
        const char* m_szKey;
        const char* m_szFind;    // null: the whole entry becomes m_Replacement
        // A std::string and not a plain pointer, because a replacement may contain zero bytes; the
        // two-byte row passes its length explicitly for that reason.
        std::string m_Replacement;
        const char* m_szReason;
        bool m_bRealDeviceOnly;  // the null device of the native tests takes any bytecode
    };

    const std::string PRESENT_FOLDER = "Assets\\Effects\\Present\\";

    // Some rows call U32, so the table is filled at start-up from top to bottom of the file. It
    // must therefore stand above the INSTANTIATE_TEST_SUITE_P that reads it. Keys are relative to
    // PRESENT_FOLDER and are matched exactly, including case.
    const SPresentFaultRow PRESENT_FAULT_ROWS[] = {
        {"VertexShaderCutToTwoBytes", "Shaders\\present_vs.cso", nullptr, std::string("\x04\x00", 2),
         "\"Present\" has a pass (Present) without its vertex or pixel shader", false},
        {"VertexShaderEmpty", "Shaders\\present_vs.cso", nullptr, "", "\"Present\" has a pass (Present) without its vertex or pixel shader",
         false},
        {"PixelShaderOfFourGigabytes", "Shaders\\present_ps.cso", nullptr, U32(0xFFFFFFFFu) + "DXBC",
         "\"Present\" has a pass (Present) without its vertex or pixel shader", false},
        {"PixelShaderOfRandomBytecode", "Shaders\\present_ps.cso", nullptr, U32(16) + "\x13\x9a\x51\xee\x07\x3c\xd2\x80\x41\x6b\x2f\x99\xc4\x18\x75\x0e",
         "\"Present\" has a pass (Present) without its vertex or pixel shader", true},
        {"PipelineStateNamingUnknownShaders", "PipelineStates\\Present.script", "Present_VS", "Gone_VS",
         "\"Present\" has a pass (Present) without its vertex or pixel shader", false},
        {"PassWritingColor", "Techniques\\Present.script", "WRITES = BACKBUFFER", "WRITES = COLOR",
         "\"Present\" ends with a pass (Present) that does not write BACKBUFFER", false},
        {"CanvasOnARegisterNoShaderReads", "Shaders\\Present.script", "REGISTER = 0", "REGISTER = 3",
         "\"Present\" ends with a pass (Present) whose pixel shader Present_PS declares no texture on a register the pass reads into", false},
        {"LetterboxPixelShaderOfFourGigabytes", "Shaders\\presentletterbox_ps.cso", nullptr, U32(0xFFFFFFFFu),
         "\"PresentLetterbox\" has a pass (PresentLetterbox) without its vertex or pixel shader", false},
        {"LetterboxPassWritingColor", "Techniques\\PresentLetterbox.script", "WRITES = BACKBUFFER", "WRITES = COLOR",
         "\"PresentLetterbox\" ends with a pass (PresentLetterbox) that does not write BACKBUFFER", false},
    };

    class SamplePresentFault : public ::testing::TestWithParam<SPresentFaultRow>
    {
    };
}

// A present path that cannot draw ends start-up with the reason, as a missing present technique state does,
// instead of a show that stays black and ends with 0.
TEST_P(SamplePresentFault, EndsStartUp)
{
    const SPresentFaultRow& row = GetParam();
#ifndef _WIN32
    if (row.m_bRealDeviceOnly)
        GTEST_SKIP() << "only a real device refuses the bytecode";
#endif
    PakEntries entries = SampleProductionEntries();
    const std::string strKey = PRESENT_FOLDER + row.m_szKey;
    // Catches a file that was renamed in the sample: without it the package would go in undamaged
    // and the failure would point at start-up instead of at the row.
    bool bFound = false;
    for (auto& entry : entries)
    {
        if (entry.first != strKey)
            continue;
        bFound = true;
        if (row.m_szFind == nullptr)
        {
            entry.second = row.m_Replacement;
            continue;
        }
        const size_t uiAt = entry.second.find(row.m_szFind);
        ASSERT_NE(uiAt, std::string::npos) << strKey;
        // Only the first occurrence changes, and the lengths may differ: "WRITES = BACKBUFFER" has
        // 19 characters and "WRITES = COLOR" 14, so the entry gets 5 bytes shorter.
        entry.second.replace(uiAt, std::string(row.m_szFind).size(), row.m_Replacement);
    }
    ASSERT_TRUE(bFound) << strKey;
    CTempFolder folder;
    folder.Write("Quellory.dat", MakePackage(entries));
    CPackageApplication application(folder.GetRoot());
    // EXPECT and not ASSERT, so that the message is still checked and printed if start-up succeeds
    // by mistake.
    EXPECT_FALSE(application.Initialize(CONTENT_KIND_PAK, false));
    const std::string strMessage = GetLastMessage();
    EXPECT_NE(strMessage.find(row.m_szReason), std::string::npos) << strMessage;
    EXPECT_NE(strMessage.find("its canvas could not reach the screen"), std::string::npos) << strMessage;
}

INSTANTIATE_TEST_SUITE_P(Sample, SamplePresentFault, ::testing::ValuesIn(PRESENT_FAULT_ROWS),
                         [](const ::testing::TestParamInfo<SPresentFaultRow>& info) { return std::string(info.param.m_szName); });
