// kv_spritegen <stage-folder> [font-file]
// Writes the sample production's atlas pages and their scripts under the stage folder:
//  - "Assets\Textures\sprite_figure.png" (512 x 256): eight frames of a walking figure, 128 x 128 each,
//    drawn here; its TEXTURE script "SpriteFigure" and the atlas "FigureAtlas" (page "Figure", frames
//    "walk_0" to "walk_7");
//  - "Assets\Textures\font_glyphs.png" and "font_words.png" (512 x 512 each), rendered from DejaVu Sans
//    Bold (the fonts-dejavu-core package; another TrueType file may be given): the printable ASCII glyphs
//    in a grid of 51-texel cells, and a few words in 512 x 128 cells; their TEXTURE scripts "FontGlyphs"
//    and "FontWords", the atlas "FontAtlas" (pages "Glyphs" with frames "glyph_<code>", and "Words" with
//    frames "word_<n>") and the font "DejaVuSansBold".
// The same bytes on every run. Exit code 0 on success, 1 when the font cannot be read or a file cannot
// be written, 2 for a wrong call.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#if __has_include(<stb_truetype.h>)
#include <stb_truetype.h>
#else
#include <stb/stb_truetype.h>
#endif

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#if __has_include(<stb_image_write.h>)
#include <stb_image_write.h>
#else
#include <stb/stb_image_write.h>
#endif

namespace
{
    namespace fs = std::filesystem;

    // Stands in only when no second argument is given. The script names and their comments say
    // DejaVu Sans Bold whichever file is used.
    constexpr const char* DEFAULT_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    constexpr double PI = 3.14159265358979323846;

    // Has no alpha, because a picture has one drawing colour and its alpha holds the coverage
    // alone.
    struct SColor
    {
        uint8_t r, g, b;
    };
    // Distinct hues, so that a screenshot tells the figure from the words.
    constexpr SColor FIGURE_COLOR = {255, 144, 32};
    constexpr SColor TEXT_COLOR = {64, 224, 255};

    // An RGBA8 picture. Transparent texels keep the drawing colour, so that
    // filtering at the edges does not darken it.
    struct SPicture
    {
        // The vector starts zeroed and the loop sets three bytes of each four, so every texel
        // begins with alpha 0 until Cover raises it.
        SPicture(int iWidth, int iHeight, SColor color)
            : m_iWidth(iWidth), m_iHeight(iHeight), m_Texels(static_cast<std::size_t>(iWidth) * iHeight * 4)
        {
            for (std::size_t i = 0; i < m_Texels.size(); i += 4)
            {
                m_Texels[i] = color.r;
                m_Texels[i + 1] = color.g;
                m_Texels[i + 2] = color.b;
            }
        }

        // Keeps the larger coverage where shapes overlap.
        void Cover(int x, int y, double dCoverage)
        {
            // Shapes may run past the page and are cut here. This tests the page, not the cell, so
            // it does not keep a glyph out of its neighbour.
            if (x < 0 || y < 0 || x >= m_iWidth || y >= m_iHeight)
                return;
            // Stroke passes values below 0 outside a shape and above 1 deep inside it, so the
            // clamp must come before the conversion. A coverage of 0.5 gives 127.5, which rounds
            // to 128.
            const int iAlpha = static_cast<int>(std::lround(std::clamp(dCoverage, 0.0, 1.0) * 255.0));
            uint8_t& alpha = m_Texels[(static_cast<std::size_t>(y) * m_iWidth + x) * 4 + 3];
            // Taking the maximum makes the result independent of drawing order, and two soft edges
            // that meet at a joint do not add up to a brighter seam.
            alpha = static_cast<uint8_t>(std::max<int>(alpha, iAlpha));
        }

        int m_iWidth;
        int m_iHeight;
        std::vector<uint8_t> m_Texels;
    };

    struct SPoint
    {
        double x, y;
    };

    // Projects p onto the line through a and b and clamps the position to the segment. For a =
    // (0,0), b = (10,0) and p = (13,4), t is 1.3, clamped to 1, and the distance to b is 5. When a
    // equals b, t stays 0 and the result is the distance to that point; Disc depends on this.
    double DistanceToSegment(SPoint p, SPoint a, SPoint b)
    {
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        const double dLength2 = dx * dx + dy * dy;
        const double t = dLength2 > 0.0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / dLength2, 0.0, 1.0) : 0.0;
        return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
    }

    // A round-ended stroke of the given half thickness, anti-aliased over one texel.
    void Stroke(SPicture& picture, int iLeft, int iTop, int iSize, SPoint a, SPoint b, double dRadius)
    {
        // Points are in cell coordinates and iLeft and iTop are added only on writing, so a stroke
        // cannot spill into the next frame; what lies outside the iSize square is simply not
        // drawn.
        for (int y = 0; y < iSize; ++y)
            for (int x = 0; x < iSize; ++x)
            {
                // Measures from the texel's centre. With a radius of 4.5, a distance of 4 gives
                // full coverage, 4.5 gives half and 5 gives none.
                const double d = DistanceToSegment({x + 0.5, y + 0.5}, a, b);
                picture.Cover(iLeft + x, iTop + y, dRadius + 0.5 - d);
            }
    }

    // A stroke of zero length: its two round ends fall together and make the disc.
    void Disc(SPicture& picture, int iLeft, int iTop, int iSize, SPoint centre, double dRadius)
    {
        Stroke(picture, iLeft, iTop, iSize, centre, centre, dRadius);
    }

    // One frame of the walk: legs and arms swing opposite each other, the
    // body bobs twice per stride.
    void DrawWalker(SPicture& picture, int iLeft, int iTop, int iFrame, int iFrames)
    {
        // Must equal the cell size WriteFigure uses for placing the frames and writing their W and
        // H.
        constexpr int SIZE = 128;
        // The half-frame offset keeps all eight frames away from phases 0 and pi, where the swing
        // is zero and both legs would coincide. Frame 0 is at 22.5 degrees, with a swing of about
        // 0.21 radians and a bob of about 3.7 texels.
        const double dPhase = 2.0 * PI * (iFrame + 0.5) / iFrames;
        const double dSwing = 0.55 * std::sin(dPhase);
        // Y grows downwards, so the bob lowers the whole body, by at most 4 texels, most when the
        // legs are close together and least at full swing.
        const double dBob = 4.0 * std::fabs(std::cos(dPhase));
        const SPoint head = {64.0, 22.0 + dBob};
        const SPoint neck = {64.0, 38.0 + dBob};
        const SPoint hip = {64.0, 76.0 + dBob};
        // The legs nearly use up the cell: in frame 0 the foot lies at about y = 123.2, and its
        // stroke radius of 4.5 takes it to 127.7 of 128. A longer leg or a deeper bob would cut
        // the feet off.
        const double dLeg = 44.0;
        const double dArm = 32.0;
        Disc(picture, iLeft, iTop, SIZE, head, 13.0);
        Stroke(picture, iLeft, iTop, SIZE, neck, hip, 5.0);
        for (int iSide = -1; iSide <= 1; iSide += 2)
        {
            // Limb angles are measured from straight down, so the sine moves a joint sideways and
            // the cosine moves it down.
            const double dLegAngle = iSide * dSwing;
            const SPoint knee = {hip.x + 0.5 * dLeg * std::sin(dLegAngle), hip.y + 0.5 * dLeg * std::cos(dLegAngle)};
            // The lower leg leans by half the thigh's angle but always drops the full 22 texels,
            // which bends the knee.
            const SPoint foot = {knee.x + 0.5 * dLeg * std::sin(dLegAngle * 0.5), knee.y + 0.5 * dLeg};
            Stroke(picture, iLeft, iTop, SIZE, hip, knee, 4.5);
            Stroke(picture, iLeft, iTop, SIZE, knee, foot, 4.5);
            const double dArmAngle = -iSide * dSwing;
            const SPoint shoulder = {64.0, 46.0 + dBob};
            const SPoint hand = {shoulder.x + dArm * std::sin(dArmAngle), shoulder.y + dArm * std::cos(dArmAngle)};
            Stroke(picture, iLeft, iTop, SIZE, shoulder, hand, 3.5);
        }
    }

    // After stbtt_InitFont, m_Info points into m_Bytes. The bytes must stay alive and unchanged
    // while the font is used, and a copied SFont would still point at the bytes of its source.
    struct SFont
    {
        std::vector<unsigned char> m_Bytes;
        stbtt_fontinfo m_Info{};
    };

    bool LoadFont(const fs::path& path, SFont& font)
    {
        std::ifstream file(path, std::ios::binary);
        if (!file)
            return false;
        font.m_Bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        // Index 0 picks the only font of a plain file or the first of a collection. A negative
        // offset means the data is not recognised as a font.
        const int iOffset = stbtt_GetFontOffsetForIndex(font.m_Bytes.data(), 0);
        return iOffset >= 0 && stbtt_InitFont(&font.m_Info, font.m_Bytes.data(), iOffset) != 0;
    }

    // Writes the text's coverage into the picture with its baseline at
    // (x, baseline), glyph by glyph with kerning. Returns the advance width.
    double DrawText(SPicture& picture, const SFont& font, const std::string& text, double dPixels, double x, int iBaseline, bool bDraw)
    {
        // Advances and kerning come from the library in unscaled font units, so both are
        // multiplied by this scale, while the bitmap is already rendered at it.
        const float fScale = stbtt_ScaleForPixelHeight(&font.m_Info, static_cast<float>(dPixels));
        const double dStart = x;
        for (std::size_t i = 0; i < text.size(); ++i)
        {
            // Each byte counts as one code point, so multi-byte UTF-8 text would not come out
            // right. The cast keeps bytes above 127 from turning negative.
            const int iCode = static_cast<unsigned char>(text[i]);
            int iAdvance = 0;
            int iBearing = 0;
            stbtt_GetCodepointHMetrics(&font.m_Info, iCode, &iAdvance, &iBearing);
            // With bDraw false the picture is untouched and only the width is worked out; callers
            // use this to centre text before drawing it.
            if (bDraw)
            {
                int iW = 0, iH = 0, iX = 0, iY = 0;
                // iX and iY lead from the pen position on the baseline to the bitmap's top left
                // corner, so iY is negative for a glyph that rises above the baseline. The space
                // has no outline and gives an empty bitmap, for which the loops do nothing.
                unsigned char* pBitmap = stbtt_GetCodepointBitmap(&font.m_Info, fScale, fScale, iCode, &iW, &iH, &iX, &iY);
                // Only the drawing position is rounded to a whole texel; x keeps its fraction, so
                // rounding errors do not build up along a word.
                const int iLeft = static_cast<int>(std::lround(x)) + iX;
                for (int row = 0; row < iH; ++row)
                    for (int col = 0; col < iW; ++col)
                        picture.Cover(iLeft + col, iBaseline + iY + row, pBitmap[row * iW + col] / 255.0);
                stbtt_FreeBitmap(pBitmap, nullptr);
            }
            x += iAdvance * fScale;
            if (i + 1 < text.size())
                x += fScale * stbtt_GetCodepointKernAdvance(&font.m_Info, iCode, static_cast<unsigned char>(text[i + 1]));
        }
        return x - dStart;
    }

    bool WritePng(const fs::path& path, const SPicture& picture)
    {
        std::error_code error;
        // The error is not checked here, since a folder that could not be made shows up as a
        // failed write.
        fs::create_directories(path.parent_path(), error);
        return stbi_write_png(path.string().c_str(), picture.m_iWidth, picture.m_iHeight, 4, picture.m_Texels.data(),
                              picture.m_iWidth * 4) != 0;
    }

    bool WriteText(const fs::path& path, const std::string& text)
    {
        std::error_code error;
        fs::create_directories(path.parent_path(), error);
        std::ofstream file(path, std::ios::binary);
        file << text;
        return static_cast<bool>(file);
    }

    std::string TextureScript(const char* szName, const char* szFile, const char* szWhat)
    {
        std::ostringstream out;
        out << "// " << szWhat << " Written by kv_spritegen.\nTEXTURE " << szName << "\n{\n\ttype = 2D\n\tfilename = " << szFile << "\n}\n";
        return out.str();
    }

    // Adds to a page block the caller has already opened and must close.
    void Frame(std::ostringstream& out, const std::string& strName, int x, int y, int w, int h)
    {
        // ROTATED and TRIMMED are written out: a frame that omits them counts as both.
        out << "\t\tTEXTURE_ATLAS_FRAME " << strName << "\n\t\t{\n\t\t\tX = " << x << "\n\t\t\tY = " << y << "\n\t\t\tW = " << w
            << "\n\t\t\tH = " << h << "\n\t\t\tROTATED = 0\n\t\t\tTRIMMED = 0\n\t\t\tPIVOT_X = 0.5\n\t\t\tPIVOT_Y = 0.5\n\t\t}\n";
    }

    // Eight frames of 128 x 128 fill the 512 x 256 page exactly, four to a row. Further frames
    // would need a larger page.
    constexpr int FIGURE_FRAMES = 8;
    // Ten cells of 51 take 510 of the page's 512 texels. The 95 glyphs from 32 to 126 need ten
    // rows, so the grid fits in height as well.
    constexpr int GLYPH_CELL = 51;
    constexpr int GLYPH_COLUMNS = 10;
    constexpr int FIRST_GLYPH = 32;
    constexpr int LAST_GLYPH = 126;
    // The words the caption sprite shows, one per 512 x 128 cell.
    const char* const WORDS[] = {"SPRITES", "AND TEXT", "KORVANE", "QUELLORY"};

    bool WriteFigure(const fs::path& stage)
    {
        SPicture page(512, 256, FIGURE_COLOR);
        std::ostringstream atlas;
        atlas << "// The walking figure's eight frames. Written by kv_spritegen.\nTEXTURE_ATLAS FigureAtlas\n{\n"
              << "\tTEXTURE_ATLAS_PAGE Figure\n\t{\n\t\tTEXTURE = SpriteFigure\n";
        for (int i = 0; i < FIGURE_FRAMES; ++i)
        {
            const int x = (i % 4) * 128;
            const int y = (i / 4) * 128;
            DrawWalker(page, x, y, i, FIGURE_FRAMES);
            Frame(atlas, "walk_" + std::to_string(i), x, y, 128, 128);
        }
        atlas << "\t}\n}\n";
        return WritePng(stage / "Assets/Textures/sprite_figure.png", page) &&
               WriteText(stage / "Assets/Textures/SpriteFigure.script",
                         TextureScript("SpriteFigure", "sprite_figure.png", "The walking figure's atlas page.")) &&
               WriteText(stage / "Assets/TextureAtlases/FigureAtlas.script", atlas.str());
    }

    bool WriteFont(const fs::path& stage, const SFont& font)
    {
        SPicture glyphs(512, 512, TEXT_COLOR);
        SPicture words(512, 512, TEXT_COLOR);
        std::ostringstream atlas;
        std::ostringstream fontScript;
        atlas << "// DejaVu Sans Bold: its printable ASCII glyphs, and words set in it. Written by kv_spritegen.\n"
              << "TEXTURE_ATLAS FontAtlas\n{\n\tTEXTURE_ATLAS_PAGE Glyphs\n\t{\n\t\tTEXTURE = FontGlyphs\n";
        fontScript << "// DejaVu Sans Bold on the glyph page of FontAtlas. Written by kv_spritegen.\nFONT DejaVuSansBold\n{\n"
                   << "\tTEXTURE_ATLAS = FontAtlas\n";
        for (int iCode = FIRST_GLYPH; iCode <= LAST_GLYPH; ++iCode)
        {
            // Code 65 is cell 33, in column 3 of row 3, so its corner is (153, 153).
            const int iCell = iCode - FIRST_GLYPH;
            const int x = (iCell % GLYPH_COLUMNS) * GLYPH_CELL;
            const int y = (iCell / GLYPH_COLUMNS) * GLYPH_CELL;
            const std::string glyph(1, static_cast<char>(iCode));
            // The first call measures, the second centres the advance width in the cell: a width
            // of 30 starts 10.5 texels in. The baseline at y + 40 leaves 11 rows for descenders.
            const double dWidth = DrawText(glyphs, font, glyph, 44.0, 0.0, 0, false);
            DrawText(glyphs, font, glyph, 44.0, x + (GLYPH_CELL - dWidth) / 2.0, y + 40, true);
            const std::string name = "glyph_" + std::to_string(iCode);
            Frame(atlas, name, x, y, GLYPH_CELL, GLYPH_CELL);
            // The font finds its glyphs through the atlas by page and frame name, so these names
            // must match those passed to Frame and the page opened above.
            fontScript << "\tFRAME " << name << "\n\t{\n\t\tPAGE = Glyphs\n\t\tFRAME = " << name << "\n\t}\n";
        }
        atlas << "\t}\n\tTEXTURE_ATLAS_PAGE Words\n\t{\n\t\tTEXTURE = FontWords\n";
        int iRow = 0;
        for (const char* szWord : WORDS)
        {
            const double dPixels = 96.0;
            double dWidth = DrawText(words, font, szWord, dPixels, 0.0, 0, false);
            // Shrinks a word wider than 488 texels and never enlarges one. A width of 610 gives
            // 0.8, so the text is drawn at 76.8 pixels, 488 wide, starting at x = 12. Width grows
            // in proportion to size, so no second measurement is needed.
            const double dFit = std::min(1.0, 488.0 / dWidth);
            dWidth *= dFit;
            DrawText(words, font, szWord, dPixels * dFit, (512.0 - dWidth) / 2.0, iRow * 128 + 64 + static_cast<int>(34 * dFit), true);
            // The frame covers the whole cell, margins included, so all words share one size. Four
            // rows of 128 fill the page.
            Frame(atlas, "word_" + std::to_string(iRow), 0, iRow * 128, 512, 128);
            ++iRow;
        }
        atlas << "\t}\n}\n";
        fontScript << "}\n";
        return WritePng(stage / "Assets/Textures/font_glyphs.png", glyphs) && WritePng(stage / "Assets/Textures/font_words.png", words) &&
               WriteText(stage / "Assets/Textures/FontGlyphs.script",
                         TextureScript("FontGlyphs", "font_glyphs.png", "The font's glyph page.")) &&
               WriteText(stage / "Assets/Textures/FontWords.script",
                         TextureScript("FontWords", "font_words.png", "Words set in the font.")) &&
               WriteText(stage / "Assets/TextureAtlases/FontAtlas.script", atlas.str()) &&
               WriteText(stage / "Assets/Fonts/DejaVuSansBold.script", fontScript.str());
    }
}

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3)
    {
        std::fprintf(stderr, "usage: kv_spritegen <stage-folder> [font-file]\n");
        return 2;
    }
    const fs::path stage = argv[1];
    const fs::path fontPath = argc == 3 ? fs::path(argv[2]) : fs::path(DEFAULT_FONT);
    SFont font;
    // The font is loaded before anything is written, so an unreadable one leaves the stage folder
    // as it was.
    if (!LoadFont(fontPath, font))
    {
        std::fprintf(stderr, "kv_spritegen: can't read the font %s (package fonts-dejavu-core)\n", fontPath.string().c_str());
        return 1;
    }
    // Writing stops at the first failure, and files already written stay in place.
    if (!WriteFigure(stage) || !WriteFont(stage, font))
    {
        std::fprintf(stderr, "kv_spritegen: can't write the atlas pages under %s\n", stage.string().c_str());
        return 1;
    }
    return 0;
}
