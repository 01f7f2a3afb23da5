/*
 * Turns preset numbers into state descriptions and state objects, and supplies the parts of the
 * graphics device that need no native calls. A preset number indexes a constant table, the
 * matching Make function copies that row into a fresh description, and the Create...Preset method
 * hands the description to the back end's virtual creation call. Depth-stencil and rasterizer
 * states get their names afterwards, while a blend state is given its name at creation. ReleaseAll
 * empties the device's own lists of samplers and buffers.
 */
#include "Graphics/kv_GraphicsDevice.h"

#include "Core/kv_String.h"
#include "Graphics/kv_IndexBuffer.h"
#include "Graphics/kv_InstanceBuffer.h"
#include "Graphics/kv_StructuredBuffer.h"
#include "Graphics/kv_Texture2D.h"
#include "Graphics/kv_TextureDesc.h"
#include "Graphics/kv_VertexBuffer.h"

#include <cfloat>

namespace Korvane
{
    namespace
    {
        // Zero-valued fillers for rows with blending off, where the factors and operations have no
        // effect on the output.
        constexpr EBlend NO_BLEND{};
        constexpr EBlendOp NO_BLEND_OP{};
        constexpr uint8_t ALL = COLOR_WRITE_ENABLE_ALL;

        struct SStageName
        {
            const char* m_szName;
            EPipelineStage m_Stage;
        };

        // Each row carries its own stage code, so the order of the rows does not matter to the
        // lookup.
        constexpr SStageName STAGE_NAMES[] = {
            {"VERTEX_SHADER", STAGE_VERTEX},     {"HULL_SHADER", STAGE_HULL},   {"DOMAIN_SHADER", STAGE_DOMAIN},
            {"GEOMETRY_SHADER", STAGE_GEOMETRY}, {"PIXEL_SHADER", STAGE_PIXEL}, {"COMPUTE_SHADER", STAGE_COMPUTE},
        };
    }

    // clang-format off
    const SBlendPreset g_BlendPresets[BLEND_PRESET_COUNT] = {
        //  name             blend  colour source      colour destination   colour op              alpha source   alpha destination    alpha op       write mask
        {"Additive",         1,     EBlend::SrcAlpha,  EBlend::One,         EBlendOp::Add,         EBlend::Zero,  EBlend::Zero,        EBlendOp::Add, ALL},
        {"Multiply",         1,     EBlend::DestColor, EBlend::Zero,        EBlendOp::Add,         EBlend::One,   EBlend::Zero,        EBlendOp::Add, ALL},
        {"Opaque",           0,     NO_BLEND,          NO_BLEND,            NO_BLEND_OP,           NO_BLEND,      NO_BLEND,            NO_BLEND_OP,   ALL},
        {"Premultiplied",    1,     EBlend::One,       EBlend::InvSrcAlpha, EBlendOp::Add,         EBlend::One,   EBlend::InvSrcAlpha, EBlendOp::Add, ALL},
        {"SoftAdditive",     1,     EBlend::One,       EBlend::InvSrcColor, EBlendOp::Add,         EBlend::One,   EBlend::One,         EBlendOp::Add, ALL},
        {"Screen",           1,     EBlend::One,       EBlend::InvSrcColor, EBlendOp::Add,         EBlend::One,   EBlend::Zero,        EBlendOp::Add, ALL},
        {"Subtractive",      1,     EBlend::SrcAlpha,  EBlend::One,         EBlendOp::RevSubtract, EBlend::One,   EBlend::Zero,        EBlendOp::Add, ALL},
        {"Transparent",      1,     EBlend::SrcAlpha,  EBlend::InvSrcAlpha, EBlendOp::Add,         EBlend::One,   EBlend::Zero,        EBlendOp::Add, ALL},
        {"DepthOnly",        0,     NO_BLEND,          NO_BLEND,            NO_BLEND_OP,           NO_BLEND,      NO_BLEND,            NO_BLEND_OP,   0},
    };

    // A row's position is its preset number, so reordering rows changes what existing numbers
    // mean. With Less, a fragment at depth 0.4 passes over a stored 0.7, and one at exactly 0.7
    // fails. Row 2 still tests but leaves the stored depth as it was, so later draws are not
    // hidden by what it drew.
    const SDepthStencilPreset g_DepthStencilPresets[DEPTH_STENCIL_PRESET_COUNT] = {
        //  name                     depth test  writes                  comparison
        {"DepthEnabled",             1,          EDepthWriteMask::All,   EComparison::Less},
        {"DepthDisabled",            0,          EDepthWriteMask::Zero,  EComparison{}},
        {"DepthEnabledNoWrites",     1,          EDepthWriteMask::Zero,  EComparison::Less},
    };

    // The position is fill x 3 + cull, counting solid as 0, wireframe as 1, and none, front, back
    // as 0 to 2: WireframeBack is 1 x 3 + 2 = 5.
    const SRasterizerPreset g_RasterizerPresets[RASTERIZER_PRESET_COUNT] = {
        //  name             fill                    cull
        {"SolidNone",        EFillMode::Solid,       ECullMode::None},
        {"SolidFront",       EFillMode::Solid,       ECullMode::Front},
        {"SolidBack",        EFillMode::Solid,       ECullMode::Back},
        {"WireframeNone",    EFillMode::Wireframe,   ECullMode::None},
        {"WireframeFront",   EFillMode::Wireframe,   ECullMode::Front},
        {"WireframeBack",    EFillMode::Wireframe,   ECullMode::Back},
    };
    // clang-format on

    EPipelineStage PipelineStageFromName(const std::string& name)
    {
        for (const SStageName& row : STAGE_NAMES)
            if (EqualsNoCase(name, row.m_szName))
                return row.m_Stage;
        return STAGE_NONE;
    }

    SSamplerDesc MakeDefaultSamplerDesc()
    {
        SSamplerDesc desc;
        // Point filtering takes the nearest texel of the nearest mip level, so the anisotropy
        // limit below plays no part. The border colour is likewise idle while the three address
        // modes are Wrap.
        desc.m_Filter = EFilter::MinMagMipPoint;
        desc.m_AddressU = ETextureAddress::Wrap;
        desc.m_AddressV = ETextureAddress::Wrap;
        desc.m_AddressW = ETextureAddress::Wrap;
        desc.m_fMipLODBias = 0.0f;
        desc.m_uiMaxAnisotropy = 1;
        desc.m_ComparisonFunc = EComparison::Never;
        for (float& fComponent : desc.m_fBorderColor)
            fComponent = 1.0f;
        desc.m_fMinLOD = 0.0f;
        // The largest float leaves the mip range open at the top, so the texture's own mip count
        // is the limit.
        desc.m_fMaxLOD = FLT_MAX;
        return desc;
    }

    SBlendDesc MakeBlendPresetDesc(int32_t iPreset)
    {
        const bool bInTable = iPreset >= 0 && iPreset < BLEND_PRESET_COUNT;
        // Both -1 and 9 select row 8, which has blending off and a write mask of 0, so a bad
        // number draws no colour instead of reading past the table.
        const SBlendPreset& row = g_BlendPresets[bInTable ? iPreset : BLEND_PRESET_COUNT - 1];
        SBlendDesc desc;
        // Only target 0 is filled in; the other targets keep the values of a fresh description.
        SRenderTargetBlendDesc& target = desc.m_RenderTarget[0];
        target.m_bBlendEnable = row.m_bBlendEnable;
        // Preset 7 shows how the factors combine: with source alpha 0.25, source colour 1.0 and
        // stored colour 0.2, the result is 1.0 x 0.25 + 0.2 x 0.75 = 0.4. Its alpha factors One
        // and Zero replace the stored alpha with the source alpha.
        target.m_SrcBlend = row.m_SrcBlend;
        target.m_DestBlend = row.m_DestBlend;
        target.m_BlendOp = row.m_BlendOp;
        target.m_SrcBlendAlpha = row.m_SrcBlendAlpha;
        target.m_DestBlendAlpha = row.m_DestBlendAlpha;
        target.m_BlendOpAlpha = row.m_BlendOpAlpha;
        target.m_ucRenderTargetWriteMask = row.m_ucWriteMask;
        return desc;
    }

    SDepthStencilDesc MakeDepthStencilPresetDesc(int32_t iPreset)
    {
        SDepthStencilDesc desc;
        // Unlike blend presets there is no fallback row: -1 or 3 returns the description as
        // constructed, with the depth test off.
        if (iPreset < 0 || iPreset >= DEPTH_STENCIL_PRESET_COUNT)
            return desc;
        const SDepthStencilPreset& row = g_DepthStencilPresets[iPreset];
        desc.m_bDepthEnable = row.m_bDepthEnable;
        desc.m_DepthWriteMask = row.m_DepthWriteMask;
        desc.m_DepthFunc = row.m_DepthFunc;
        return desc;
    }

    SRasterizerDesc MakeRasterizerPresetDesc(int32_t iPreset)
    {
        SRasterizerDesc desc;
        if (iPreset < 0 || iPreset >= RASTERIZER_PRESET_COUNT)
            return desc;
        desc.m_FillMode = g_RasterizerPresets[iPreset].m_FillMode;
        desc.m_CullMode = g_RasterizerPresets[iPreset].m_CullMode;
        return desc;
    }

    const char* GetDepthStencilPresetName(int32_t iPreset)
    {
        return iPreset >= 0 && iPreset < DEPTH_STENCIL_PRESET_COUNT ? g_DepthStencilPresets[iPreset].m_szName : "";
    }

    const char* GetRasterizerPresetName(int32_t iPreset)
    {
        return iPreset >= 0 && iPreset < RASTERIZER_PRESET_COUNT ? g_RasterizerPresets[iPreset].m_szName : "";
    }

    void CGraphicsDevice::ReleaseAll()
    {
        // Deleting needs the complete element types, which is why the buffer headers are included
        // above. Pointers to these objects that callers still hold dangle after this call, so they
        // must be dropped first.
        m_SamplerStates.DeleteAll();
        m_VertexBuffers.DeleteAll();
        m_IndexBuffers.DeleteAll();
        m_InstanceBuffers.DeleteAll();
        m_StructuredBuffers.DeleteAll();
    }

    CBlendState* CGraphicsDevice::CreateBlendStatePreset(int32_t iPreset, const std::string& name)
    {
        // The number is passed on unclamped: preset 12 gives the DepthOnly description together
        // with the number 12.
        return CreateBlendState(MakeBlendPresetDesc(iPreset), iPreset, name);
    }

    CDepthStencilState* CGraphicsDevice::CreateDepthStencilStatePreset(int32_t iPreset)
    {
        CDepthStencilState* pState = CreateDepthStencilState(MakeDepthStencilPresetDesc(iPreset), iPreset);
        // Creation can fail with null, so the name is set only on a real object; a number outside
        // the table gives an empty name.
        if (pState != nullptr)
            pState->SetName(GetDepthStencilPresetName(iPreset));
        return pState;
    }

    CRasterizerState* CGraphicsDevice::CreateRasterizerStatePreset(int32_t iPreset)
    {
        CRasterizerState* pState = CreateRasterizerState(MakeRasterizerPresetDesc(iPreset), iPreset);
        if (pState != nullptr)
            pState->SetName(GetRasterizerPresetName(iPreset));
        return pState;
    }

    CSamplerState* CGraphicsDevice::CreateSamplerStatePreset(int32_t /*iPreset*/)
    {
        return CreateSamplerState();
    }

    CTexture2D* CGraphicsDevice::CreateColorTexture(uint32_t uiWidth, uint32_t uiHeight, const std::string& name)
    {
        STextureDesc desc;
        desc.m_uiWidth = uiWidth;
        desc.m_uiHeight = uiHeight;
        desc.m_uiMipLevels = 1;
        desc.m_uiArraySize = 1;
        desc.m_iFormat = TEXTURE_FORMAT_R8G8B8A8_UNORM;
        desc.m_uiSampleCount = 1;
        desc.m_uiSampleQuality = 0;
        // Default usage without CPU access means the texture cannot be mapped, so its content has
        // to arrive through a GPU copy or update. It is bound for shader reading alone and cannot
        // serve as a render target.
        desc.m_uiUsage = USAGE_DEFAULT;
        desc.m_uiBindFlags = BIND_SHADER_RESOURCE;
        desc.m_uiCPUAccessFlags = 0;
        desc.m_uiMiscFlags = 0;
        return CreateTexture(desc, name);
    }
}
