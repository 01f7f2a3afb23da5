/*
 * Draws a picture over the whole render output through a technique state chosen by the block's
 * TECHNIQUE and GLITCHES words. MakeImageContent reads the record and looks up the image and the
 * state; a missing one leaves a content that draws nothing. Each frame Prepare passes the block's
 * progress to the state, and Render finds the texture and its resolver and hands them to
 * DrawImage, which RenderImage also uses for a picture given by the caller. The quad's vertices
 * are shared between pictures, so DrawImage sets its texture coordinates before every draw.
 */
#include "Sequencer/kv_SequenceContentImage.h"

#include "Application/kv_Engine.h"
#include "Assets/kv_AssetsManager.h"
#include "Assets/kv_Geometry.h"
#include "Assets/kv_Texture.h"
#include "Content/kv_Entity.h"
#include "Core/kv_Message.h"
#include "Core/kv_String.h"
#include "Graphics/kv_GraphicsDevice.h"
#include "Graphics/kv_RenderOutput.h"
#include "Graphics/kv_ShaderResourceResolver.h"
#include "Graphics/kv_TechniqueState.h"
#include "Graphics/kv_VertexBuffer.h"
#include "Sequencer/kv_Opus.h"
#include "Sequencer/kv_SequenceContentDraw.h"
#include "Sequencer/kv_SequenceContentTypes.h"

#include <cstring>

namespace Korvane
{
    namespace
    {
        using CImageTextureResolver = CShaderResourceTextureResolver<CTextureT<CTexture2D>>;

        // One TECHNIQUE word with the state names for a plain and a glitching picture. An entry
        // without a glitch variant repeats its plain name, as DepthOnly does, so that the lookup
        // never has to test for a missing name.
        struct SImageTechnique
        {
            const char* m_szTechnique;
            const char* m_szPlain;
            const char* m_szGlitch;
        };

        // "Transparent" is decided before the table by its alpha mode.
        constexpr SImageTechnique IMAGE_TECHNIQUES[] = {
            {"Premultiplied", "ImagePremultiplied", "ImagePremultiplied_GlitchHorizontal"},
            {"Additive", "ImageAdditive", "ImageAdditive_GlitchHorizontal"},
            {"SoftAdditive", "ImageSoftAdditive", "ImageSoftAdditive_GlitchHorizontal"},
            {"Multiply", "ImageMultiply", "ImageMultiply_GlitchHorizontal"},
            {"Screen", "ImageScreen", "ImageScreen_GlitchHorizontal"},
            {"Subtractive", "ImageSubtractive", "ImageSubtractive_GlitchHorizontal"},
            {"DepthOnly", "ImageDepthOnly", "ImageDepthOnly"},
        };

        constexpr const char* TRANSPARENT = "Transparent";
        constexpr const char* PER_PIXEL = "per_pixel";
        constexpr const char* DEFAULT_TECHNIQUE = "Opaque";
        constexpr const char* DEFAULT_ALPHA_MODE = "PerPixel";

        // Corner order of the quad's vertices: 0 left bottom, 1 right bottom, 3 right top, 2 left top.
        void CornerCoords(const SImageTexCoords& coords, SFloat2 (&uv)[4])
        {
            // The coordinates follow the vertex order, not the outline of the quad: the two bottom
            // corners come first, then the two top ones. Another order would mirror or twist the
            // picture.
            uv[0] = {coords.m_fLeft, coords.m_fBottom};
            uv[1] = {coords.m_fRight, coords.m_fBottom};
            uv[2] = {coords.m_fLeft, coords.m_fTop};
            uv[3] = {coords.m_fRight, coords.m_fTop};
        }

        // Whether the CPU copy (which mirrors what the GPU vertices were given)
        // already holds the coordinates.
        bool HoldsCoords(const CVertexBufferCPU* pVertices, const SFloat2 (&uv)[4])
        {
            // A copy that cannot be read counts as not holding them. The floats are compared
            // exactly: equal sizes and offsets compute to equal values, and a needless mismatch
            // costs only one more write.
            if (pVertices == nullptr || pVertices->GetVertexCount() < 4 || pVertices->GetManipulator() == nullptr)
                return false;
            for (uint32_t i = 0; i < 4; ++i)
            {
                const SFloat2 held = pVertices->GetManipulator()->GetUV(i);
                if (held.x != uv[i].x || held.y != uv[i].y)
                    return false;
            }
            return true;
        }

        // The picture's texture goes to the first pixel shader resource of the first pass. Null
        // comes back when a step on the way is missing or the resolver there is of another class,
        // and DrawImage then skips the draw.
        CImageTextureResolver* FirstPixelResolver(CTechniqueState& state)
        {
            CTechniqueStatePassState* pPass = state.GetPass(0);
            SShaderResourceStateBuffer* pResources = pPass != nullptr ? pPass->GetShaderResources(STAGE_PIXEL) : nullptr;
            SShaderResourceState* pResource = pResources != nullptr ? pResources->GetState(0) : nullptr;
            return pResource != nullptr ? dynamic_cast<CImageTextureResolver*>(pResource->GetResolver()) : nullptr;
        }
    }

    const char* ImageTechniqueName(const std::string& strTechnique, const std::string& strAlphaMode, bool bGlitches)
    {
        // The Transparent names have no glitch variant, so bGlitches has no effect on them.
        if (EqualsNoCase(strTechnique, TRANSPARENT))
            return EqualsNoCase(strAlphaMode, PER_PIXEL) ? "ImageTransparent_PerPixelAlpha" : "ImageTransparent_ConstantAlpha";
        for (const SImageTechnique& technique : IMAGE_TECHNIQUES)
            if (EqualsNoCase(strTechnique, technique.m_szTechnique))
                return bGlitches ? technique.m_szGlitch : technique.m_szPlain;
        // "Opaque" is not in the table and arrives here like any unknown word, so a misspelt
        // technique draws opaque instead of failing.
        return bGlitches ? "ImageOpaque_GlitchHorizontal" : "ImageOpaque";
    }

    // The offset is in texels and the span is the canvas size measured in texels, so the picture
    // is cropped or runs past its edge rather than being scaled. A 2048x1024 texture on a 1024x512
    // canvas with offset (512, 0) gives left 0.25, right 0.75, top 0 and bottom 0.5. A canvas
    // larger than the texture gives coordinates above 1. A zero size returns false and leaves
    // coords untouched.
    bool ComputeImageTexCoords(uint32_t uiTextureWidth, uint32_t uiTextureHeight, uint32_t uiCanvasWidth, uint32_t uiCanvasHeight,
                               float fX0, float fY0, SImageTexCoords& coords)
    {
        if (uiTextureWidth == 0 || uiTextureHeight == 0 || uiCanvasWidth == 0 || uiCanvasHeight == 0)
            return false;
        const float Wt = static_cast<float>(uiTextureWidth);
        const float Ht = static_cast<float>(uiTextureHeight);
        coords.m_fLeft = fX0 / Wt;
        coords.m_fTop = fY0 / Ht;
        coords.m_fRight = coords.m_fLeft + static_cast<float>(uiCanvasWidth) / Wt;
        coords.m_fBottom = coords.m_fTop + static_cast<float>(uiCanvasHeight) / Ht;
        return true;
    }

    // The caller owns the returned record until it passes it to SetData. A missing TECHNIQUE keeps
    // the record's initial value, and a missing GLITCHES means false.
    SSequenceContentImageData* ReadImageData(const CEntity& content, const std::string& strName)
    {
        SSequenceContentImageData* pData = new SSequenceContentImageData();
        pData->m_iDataKind = SEQUENCE_CONTENT_IMAGE;
        pData->m_strName = strName;
        if (content.HasProperty("TECHNIQUE"))
            pData->m_strTechnique = content.GetPropertyValueAsString("TECHNIQUE");
        if (EqualsNoCase(pData->m_strTechnique, TRANSPARENT))
            pData->m_strAlphaMode = content.HasProperty("ALPHA_MODE") ? content.GetPropertyValueAsString("ALPHA_MODE") : DEFAULT_ALPHA_MODE;
        pData->m_bGlitches = content.HasProperty("GLITCHES") && content.GetPropertyValueAsBool("GLITCHES");
        return pData;
    }

    void CSequenceContentImage::Prepare(SSequenceBlockState& blockState)
    {
        // Needs no null test, because the helper does nothing for a state that cannot run.
        PrepareContentTechniqueState(GetTechniqueState(), blockState);
    }

    void CSequenceContentImage::Render(CRenderOutput* pOutput, SSequenceTrackState& /*trackState*/)
    {
        if (!EngineExists())
            return;
        CTechniqueState* pState = GetTechniqueState();
        // The walk to the resolver and its cast are repeated only when the state pointer changes.
        // A null result is kept too, so a state without a fitting resolver is not searched again
        // every frame.
        if (pState != m_pResolvedState)
        {
            m_pResolvedState = pState;
            m_pResolver = pState != nullptr ? FirstPixelResolver(*pState) : nullptr;
        }
        CTexture* pSource = m_pImage != nullptr ? m_pImage->GetTexture() : nullptr;
        // Compares the image's texture and not the image, so a texture exchanged inside the same
        // image is noticed as well.
        if (pSource != m_pTextureSource)
        {
            m_pTextureSource = pSource;
            m_pTexture = dynamic_cast<CTextureT<CTexture2D>*>(pSource);
        }
        DrawImage(m_pTexture, m_pResolver, pState, pOutput, GetBuiltInResources().GetImageQuad(), 0.0f, 0.0f);
    }

    // Returns true when the quad holds the coordinates, whether they were written now or were
    // there before, and false when its buffers do not allow the write.
    bool WriteImageQuadTexCoords(CGeometry& quad, const SImageTexCoords& coords)
    {
        CVertexBufferGPU* pVertices = quad.GetVertexBufferGPU();
        CVertexBufferCPU* pCopy = quad.GetVertexBufferCPU();
        // The byte width test keeps the copy of the whole CPU buffer below within the mapped
        // memory.
        if (pVertices == nullptr || pVertices->GetVertexCount() < 4 || pCopy == nullptr || pCopy->GetVertexCount() < 4 ||
            pCopy->GetManipulator() == nullptr || pVertices->GetDesc().m_uiByteWidth < pCopy->GetSize())
            return false;
        SFloat2 uv[4];
        CornerCoords(coords, uv);
        if (HoldsCoords(pCopy, uv))
            return true;
        // Pictures of several sizes in one frame rewrite the one quad while an
        // earlier draw may still read it: a discarding map gives each draw its
        // own vertices, written whole from the CPU copy.
        SMappedSubresource mapped;
        if (!pVertices->Map(MAP_WRITE_DISCARD, mapped, 0) || mapped.m_pData == nullptr)
            return false;
        // The CPU copy changes only after the map succeeded. Changed earlier, a failed map would
        // leave it with coordinates the GPU never got, and HoldsCoords would then skip the write
        // on the next call.
        for (uint32_t i = 0; i < 4; ++i)
            pCopy->SetUVComponents(i, uv[i].x, uv[i].y);
        std::memcpy(mapped.m_pData, pCopy->GetData(), pCopy->GetSize());
        pVertices->Unmap(0);
        return true;
    }

    bool CSequenceContentImage::RenderImage(CTextureImage* pImage, CTechniqueState* pState, CRenderOutput* pOutput, CGeometry* pQuad,
                                            float fX0, float fY0)
    {
        // The state is tested before it is dereferenced for its resolver. Texture and resolver are
        // looked up on each call, so the pair cached by Render stays as it is.
        if (pImage == nullptr || pOutput == nullptr || pQuad == nullptr || !CanRunContentTechniqueState(pState))
            return false;
        return DrawImage(dynamic_cast<CTextureT<CTexture2D>*>(pImage->GetTexture()), FirstPixelResolver(*pState), pState, pOutput, pQuad, fX0,
                         fY0);
    }

    bool CSequenceContentImage::DrawImage(CTextureT<CTexture2D>* pTexture, CImageResolver* pResolver, CTechniqueState* pState,
                                          CRenderOutput* pOutput, CGeometry* pQuad, float fX0, float fY0)
    {
        // Render passes its state on unchecked, so the test is needed here even though RenderImage
        // has made it already.
        if (pOutput == nullptr || pQuad == nullptr || !CanRunContentTechniqueState(pState))
            return false;
        if (pTexture == nullptr || pTexture->GetShaderResourceView() == nullptr || pResolver == nullptr)
            return false;
        SImageTexCoords coords;
        if (!ComputeImageTexCoords(pTexture->GetWidth(), pTexture->GetHeight(), pOutput->GetRenderWidth(), pOutput->GetRenderHeight(), fX0,
                                   fY0, coords))
            return false;
        // A quad that cannot be mapped keeps the coordinates it has.
        WriteImageQuadTexCoords(*pQuad, coords);
        // Contents that found the same state by name share its resolver, so the texture is set
        // right before each draw; otherwise the draw could show the picture of another block.
        pResolver->SetTexture(pTexture);
        return DrawContentTechniqueState(pState, pQuad, pOutput);
    }

    // Null is returned only without a CONTENT entity. The image comes from the manager being read,
    // while the technique state comes from the opus when there is one.
    CSequenceContent* MakeImageContent(const SSequenceContentRead& read)
    {
        if (read.m_pContent == nullptr)
            return nullptr;
        SSequenceContentImageData* pData = ReadImageData(*read.m_pContent, read.m_strName);
        CSequenceContentImage* pContent = new CSequenceContentImage();
        pContent->SetData(pData);
        const std::string strOwner = read.m_pContent->GetCategoryRef() + " " + read.m_pContent->GetNameRef();
        if (read.m_pAssetsManager != nullptr)
        {
            auto* pImage = dynamic_cast<CTextureImage*>(read.m_pAssetsManager->FindTextureImage(read.m_strName));
            pContent->SetImage(pImage);
            if (pImage == nullptr)
                SetUnresolvedNameMessage(strOwner.c_str(), "NAME", read.m_strName.c_str(), "the block draws nothing");
        }
        // The opus is asked for only when an engine exists; otherwise the manager being read
        // supplies the states too.
        CAssetsManager* pTechniqueStates = EngineExists() ? GetOpus() : nullptr;
        if (pTechniqueStates == nullptr)
            pTechniqueStates = read.m_pAssetsManager;
        if (pTechniqueStates != nullptr)
        {
            // The content owns the record by now and keeps it, so pData is still valid. TECHNIQUE
            // "additive" with GLITCHES set looks up "ImageAdditive_GlitchHorizontal".
            const char* szTechnique = ImageTechniqueName(pData->m_strTechnique, pData->m_strAlphaMode, pData->m_bGlitches);
            auto* pState = dynamic_cast<CTechniqueState*>(pTechniqueStates->FindTechniqueState(szTechnique));
            pContent->SetTechniqueState(pState);
            if (pState == nullptr)
                SetLastMessage("%s: no technique state \"%s\" for TECHNIQUE %s, the block draws nothing", strOwner.c_str(), szTechnique,
                               pData->m_strTechnique.c_str());
        }
        return pContent;
    }
}
