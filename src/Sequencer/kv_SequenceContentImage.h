#pragma once

#include "Graphics/kv_TechniqueStateUser.h"
#include "Sequencer/kv_SeqeunceContentAccumulative.h"

#include <cstdint>
#include <string>

namespace Korvane
{
    class CAssetsManager;
    class CEntity;
    class CGeometry;
    class CTexture;
    class CTexture2D;
    class CTextureImage;
    template <class TTexture>
    class CTextureT;
    template <class TTexture>
    class CShaderResourceTextureResolver;
    struct SSequenceContentRead;

    // The technique state an IMAGE block draws with (all comparisons ignoring
    // case). Only "per_pixel" selects per-pixel alpha: the reader's default
    // "PerPixel" selects constant alpha, as stored content expects. Transparent
    // and DepthOnly images have no glitch variant.
    const char* ImageTechniqueName(const std::string& strTechnique, const std::string& strAlphaMode, bool bGlitches);

    // The texture coordinates of the image quad's corners: one texel to one
    // canvas pixel from (x0, y0), so a texture larger than the canvas is
    // cropped and a smaller one is sampled past 1.
    struct SImageTexCoords
    {
        float m_fLeft = 0.0f;
        float m_fTop = 0.0f;
        float m_fRight = 0.0f;
        float m_fBottom = 0.0f;
    };
    // False (nothing to map) for a texture or canvas without area.
    bool ComputeImageTexCoords(uint32_t uiTextureWidth, uint32_t uiTextureHeight, uint32_t uiCanvasWidth, uint32_t uiCanvasHeight,
                               float fX0, float fY0, SImageTexCoords& coords);

    struct SSequenceContentImageData : public SSequenceContentData
    {
        std::string m_strTechnique = "Opaque";
        // Only for the technique "Transparent"; empty for the others.
        std::string m_strAlphaMode;
        bool m_bGlitches = false;
    };

    // Reads TECHNIQUE, ALPHA_MODE and GLITCHES of an IMAGE CONTENT entity.
    SSequenceContentImageData* ReadImageData(const CEntity& content, const std::string& strName);

    // A full-screen image over what the earlier tracks drew, blended by its
    // technique. A block without its technique state or texture draws nothing.
    class CSequenceContentImage : public CSeqeunceContentSpatialBlend, public CTechniqueStateUser
    {
    public:
        CSequenceContentImage() : CSeqeunceContentSpatialBlend(SEQUENCE_CONTENT_IMAGE) {}
        ~CSequenceContentImage() override = default;

        // Only the block advance: a playback state bound to an image is not applied.
        void Prepare(SSequenceBlockState& blockState) override;
        void Render(CRenderOutput* pOutput, SSequenceTrackState& trackState) override;
        bool IsVisible() const override { return true; }
        void UpdateParameters(float /*fProgress*/) override {}

        void SetImage(CTextureImage* pImage) { m_pImage = pImage; }
        CTextureImage* GetImage() const { return m_pImage; }

        // Maps the image onto the quad from (x0, y0), puts its texture into the
        // first pixel-stage resource of the first pass and draws. False, with
        // nothing drawn or written, when any of them is missing.
        static bool RenderImage(CTextureImage* pImage, CTechniqueState* pState, CRenderOutput* pOutput, CGeometry* pQuad, float fX0,
                                float fY0);

    private:
        using CImageResolver = CShaderResourceTextureResolver<CTextureT<CTexture2D>>;

        // Draws the texture through the resolver of the state's first pass; the
        // checks of RenderImage, on what was found already.
        static bool DrawImage(CTextureT<CTexture2D>* pTexture, CImageResolver* pResolver, CTechniqueState* pState, CRenderOutput* pOutput,
                              CGeometry* pQuad, float fX0, float fY0);

        CTextureImage* m_pImage = nullptr; // not owned
        // Found once per technique state and per texture, not on every frame.
        CTechniqueState* m_pResolvedState = nullptr; // the technique state m_pResolver was found in
        CImageResolver* m_pResolver = nullptr;       // not owned
        CTexture* m_pTextureSource = nullptr;        // the image's texture m_pTexture was found from
        CTextureT<CTexture2D>* m_pTexture = nullptr; // not owned
    };

    // Writes the coordinates into the quad's GPU vertices (vertex 0 left
    // bottom, 1 right bottom, 3 right top, 2 left top); false when the
    // vertices cannot be locked. The quad's CPU copy is kept equal to them, and
    // when it already holds them the GPU vertices are not locked at all.
    bool WriteImageQuadTexCoords(CGeometry& quad, const SImageTexCoords& coords);

    // The content-type table's IMAGE factory: the texture image NAME from the
    // node being read, the technique state from the opus (the node being read
    // without one).
    CSequenceContent* MakeImageContent(const SSequenceContentRead& read);
}
