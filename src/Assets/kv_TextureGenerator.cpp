/*
 * Turns a texture script entity into a device texture by painting its texels on the CPU and
 * handing them over as the initial data. CreateGeneratedTexture checks the size and the memory
 * budget, makes the canvas, and calls PaintGeneratedTexture, which looks up the GENERATOR name in
 * a constant table and runs the matching painter adapter. Each adapter reads its own keys from the
 * entity and passes them to a painting function. Refusals travel back as text in strError, and
 * CreateGeneratedTexture puts that text in the last message.
 */
#include "Assets/kv_TextureGenerator.h"

#include "Assets/kv_TexturePainters.h"
#include "Content/kv_Entity.h"
#include "Core/kv_ContentBudget.h"
#include "Core/kv_Message.h"
#include "Core/kv_String.h"
#include "Graphics/kv_GraphicsDevice.h"
#include "Graphics/kv_Texture2DCPU.h"
#include "Graphics/kv_TextureDesc.h"
#include "Graphics/kv_TextureImage.h"

#include <algorithm>
#include <string>

namespace Korvane
{
    namespace
    {
        // The radius is half the shorter side, rounded down, so a 256 x 101 texture gets a radius
        // of 50. The narrowing cast relies on the caller having limited the size first.
        bool PaintCircleGenerator(const CEntity& entity, CTexture2DCPU& texture, std::string& strError)
        {
            // The size was checked against TEXTURE_MAX_DIMENSION, so the radius fits 16 bits.
            const uint32_t uiRadius = std::min(texture.GetWidth(), texture.GetHeight()) / 2;
            const bool bFilled = entity.GetPropertyValueAsBool("filled");
            if (!PaintCircle(texture, static_cast<int16_t>(uiRadius), entity.GetPropertyValueAsUInt("color"), bFilled))
            {
                strError = "the circle cannot be painted";
                return false;
            }
            return true;
        }

        bool PaintBoogieCircleGenerator(const CEntity& entity, CTexture2DCPU& texture, std::string& strError)
        {
            // Presence is tested before reading because an absent key reads as 99999, which could
            // not be told from a written value. start_angle is not required here.
            if (!entity.HasProperty("elements_no") || !entity.HasProperty("colors_per_element"))
            {
                strError = "a boogie circle needs elements_no and colors_per_element";
                return false;
            }
            const uint32_t uiElements = entity.GetPropertyValueAsUInt("elements_no");
            const uint32_t uiColorsPerElement = entity.GetPropertyValueAsUInt("colors_per_element");
            if (!PaintBoogieCircles(texture, uiElements, uiColorsPerElement, entity.GetPropertyValueAsFloat("start_angle"), PAINT_BLACK,
                                    PAINT_WHITE))
            {
                // Every refusal by the painter is reported as a sector count out of range, for
                // example "0 x 3 sectors".
                strError = std::to_string(uiElements) + " x " + std::to_string(uiColorsPerElement) + " sectors is not from 1 to " +
                           std::to_string(BOOGIE_CIRCLES_MAX_SECTORS);
                return false;
            }
            return true;
        }

        bool PaintGridGenerator(const CEntity& entity, CTexture2DCPU& texture, std::string& strError)
        {
            // Neither cell size is checked here; PaintGrid decides, and its refusal is reported
            // with the values as read.
            const uint32_t uiCellWidth = entity.GetPropertyValueAsUInt("cell_width");
            const uint32_t uiCellHeight = entity.GetPropertyValueAsUInt("cell_height");
            if (!PaintGrid(texture, uiCellWidth, uiCellHeight))
            {
                strError = "a grid cell of " + std::to_string(uiCellWidth) + "x" + std::to_string(uiCellHeight) + " texels cannot be drawn";
                return false;
            }
            return true;
        }

        using FPaint = bool (*)(const CEntity& entity, CTexture2DCPU& texture, std::string& strError);

        // One row of the lookup table: the script's name for a painter and the adapter that runs
        // it.
        struct SGenerator
        {
            const char* m_szName;
            FPaint m_pfnPaint;
        };

        // A new painter needs an adapter with the FPaint signature and a row here; the lookup
        // takes the first matching name.
        constexpr SGenerator GENERATORS[] = {
            {GENERATOR_CIRCLE, &PaintCircleGenerator},
            {GENERATOR_BOOGIE_CIRCLE, &PaintBoogieCircleGenerator},
            {GENERATOR_GRID, &PaintGridGenerator},
        };
    }

    // strError is written only on failure, so the caller must pass it in empty if it tests the
    // text afterwards.
    bool PaintGeneratedTexture(const CEntity& entity, CTexture2DCPU& texture, std::string& strError)
    {
        const std::string strGenerator = entity.GetPropertyValueAsString("GENERATOR");
        for (const SGenerator& generator : GENERATORS)
            if (EqualsNoCase(strGenerator, generator.m_szName))
                return generator.m_pfnPaint(entity, texture, strError);
        strError = "no painter is called " + strGenerator;
        return false;
    }

    CTexture2D* CreateGeneratedTexture(CGraphicsDevice& device, const CEntity& entity)
    {
        const uint32_t uiWidth = entity.GetPropertyValueAsUInt("width");
        const uint32_t uiHeight = entity.GetPropertyValueAsUInt("height");
        if (uiWidth == 0 || uiHeight == 0 || uiWidth > TEXTURE_MAX_DIMENSION || uiHeight > TEXTURE_MAX_DIMENSION)
        {
            SetLastMessage("Texture %s refused: the size %ux%u is not one a texture can have", entity.GetNameRef().c_str(), uiWidth,
                           uiHeight);
            return nullptr;
        }
        // The texels are painted in memory and then copied into the device texture.
        const uint64_t ullBytes = uint64_t{uiWidth} * uiHeight * 4 * 2;
        // Four bytes per texel are counted twice, for the canvas and the device's copy: 1024 x
        // 1024 needs 8 MB. Widening the first factor keeps the whole product in 64 bits.
        if (!FitsContentBudget(ullBytes))
        {
            SetLastMessage("Texture %s refused: %ux%u painted texels take %llu MB, past the %llu MB an asset may take",
                           entity.GetNameRef().c_str(), uiWidth, uiHeight, static_cast<unsigned long long>(ullBytes >> 20),
                           static_cast<unsigned long long>(CONTENT_ASSET_BUDGET >> 20));
            return nullptr;
        }

        CTexture2DCPU canvas(uiWidth, uiHeight);
        std::string strError;
        if (!canvas.HasTexels())
            strError = "no memory for its texels";
        else
            PaintGeneratedTexture(entity, canvas, strError);
        // The text alone decides, since the painter's bool result is dropped above. An adapter
        // that returned false without setting strError would let its canvas through as a finished
        // texture.
        if (!strError.empty())
        {
            SetLastMessage("Texture %s refused: %s", entity.GetNameRef().c_str(), strError.c_str());
            return nullptr;
        }

        STextureDesc desc;
        desc.m_uiWidth = uiWidth;
        desc.m_uiHeight = uiHeight;
        desc.m_uiMipLevels = 1;
        desc.m_uiArraySize = 1;
        desc.m_iFormat = TEXTURE_FORMAT_R8G8B8A8_UNORM;
        desc.m_uiSampleCount = 1;
        desc.m_uiUsage = USAGE_DEFAULT;
        desc.m_uiBindFlags = BIND_SHADER_RESOURCE;
        SSubresourceData data;
        // This points into the canvas, a local that must outlive the CreateTexture call.
        data.m_pData = canvas.GetTexels();
        data.m_uiPitch = canvas.GetPitch();
        data.m_uiSlicePitch = static_cast<uint32_t>(canvas.GetByteSize());
        CTexture2D* pTexture = device.CreateTexture(desc, &data, entity.GetNameRef());
        if (pTexture == nullptr)
            SetLastMessage("Texture %s not made by the device", entity.GetNameRef().c_str());
        return pTexture;
    }
}
