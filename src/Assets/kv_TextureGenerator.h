#pragma once

#include <string>

namespace Korvane
{
    class CEntity;
    class CGraphicsDevice;
    class CTexture2D;
    class CTexture2DCPU;

    // The painters a TEXTURE script's GENERATOR names, compared ignoring case.
    inline constexpr const char* GENERATOR_CIRCLE = "circle";
    inline constexpr const char* GENERATOR_BOOGIE_CIRCLE = "boogie_circle";
    inline constexpr const char* GENERATOR_GRID = "grid";

    // Paints the texture as the entity's GENERATOR says: "circle" with radius min(width, height) / 2, "color"
    // and "filled"; "boogie_circle" with "elements_no", "colors_per_element" and "start_angle" in black and
    // white; "grid" with "cell_width" and "cell_height". False, with the reason, for another generator name,
    // for a boogie circle without both sector counts (their 99999 fall-backs would ask for ten billion
    // sectors) and for parameters the painter refuses (a cell size of 0, no sectors).
    bool PaintGeneratedTexture(const CEntity& entity, CTexture2DCPU& texture, std::string& strError);

    // The device texture of a TEXTURE script with a GENERATOR: a "width" x "height" RGBA8 texture painted in
    // CPU memory, then created once with those texels as its initial data (shader-resource binding, one mip).
    // A size of 0 or past TEXTURE_MAX_DIMENSION (also the 99999 of an absent width or height) is refused
    // before anything is allocated. Null, with the reason in the last message, when nothing is made.
    CTexture2D* CreateGeneratedTexture(CGraphicsDevice& device, const CEntity& entity);
}
