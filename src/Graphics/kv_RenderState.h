/*
 * Describes blend, depth-stencil, rasterizer and sampler state as plain structs, and wraps each
 * kind in a named object that keeps its own copy. A description starts zeroed, has to be filled in
 * before a state is made from it, and is then read back through GetDesc. Because the layout is
 * shared with Direct3D 11, field order, field sizes and enumeration values must stay as they are.
 */
#pragma once

#include "Core/kv_Named.h"

#include <cstdint>

namespace Korvane
{
    // Render-state descriptions in the Direct3D 11 layout (same fields, order and
    // enumeration values), so the back end copies them across unchanged while the
    // rest of the engine never includes a Windows header.

    enum class EBlend : uint32_t
    {
        // Numbering starts at 1, so a value-initialised EBlend is 0 and names no factor; the blend
        // fields must be set before the description is used.
        Zero = 1,
        One = 2,
        SrcColor = 3,
        InvSrcColor = 4,
        SrcAlpha = 5,
        InvSrcAlpha = 6,
        DestAlpha = 7,
        InvDestAlpha = 8,
        DestColor = 9,
        InvDestColor = 10,
    };

    enum class EBlendOp : uint32_t
    {
        Add = 1,
        Subtract = 2,
        RevSubtract = 3,
        Min = 4,
        Max = 5,
    };

    enum class EComparison : uint32_t
    {
        Never = 1,
        Less = 2,
        Equal = 3,
        LessEqual = 4,
        Greater = 5,
        NotEqual = 6,
        GreaterEqual = 7,
        Always = 8,
    };

    enum class EDepthWriteMask : uint32_t
    {
        // Zero is a real value here, so a fresh depth description has depth writes off.
        Zero = 0,
        All = 1,
    };

    enum class EStencilOp : uint32_t
    {
        Keep = 1,
        Zero = 2,
        Replace = 3,
    };

    enum class EFillMode : uint32_t
    {
        Wireframe = 2,
        Solid = 3,
    };

    enum class ECullMode : uint32_t
    {
        None = 1,
        Front = 2,
        Back = 3,
    };

    enum class EFilter : uint32_t
    {
        MinMagMipPoint = 0,
        // 0x15 is the linear bits for minification (0x10), magnification (0x04) and mips (0x01)
        // together.
        MinMagMipLinear = 0x15,
    };

    enum class ETextureAddress : uint32_t
    {
        Wrap = 1,
        Mirror = 2,
        Clamp = 3,
        Border = 4,
    };

    // One bit per channel: red 1, green 2, blue 4 and alpha 8 add up to 15.
    inline constexpr uint8_t COLOR_WRITE_ENABLE_ALL = 0x0F;
    inline constexpr uint32_t SIMULTANEOUS_RENDER_TARGET_COUNT = 8;

    struct SRenderTargetBlendDesc
    {
        // Flags are int32_t to match the four-byte Windows BOOL; a C++ bool would change the
        // layout.
        int32_t m_bBlendEnable = 0;
        EBlend m_SrcBlend{};
        EBlend m_DestBlend{};
        EBlendOp m_BlendOp{};
        EBlend m_SrcBlendAlpha{};
        EBlend m_DestBlendAlpha{};
        EBlendOp m_BlendOpAlpha{};
        // The default 0 writes no channel at all. Seven four-byte fields and this byte are padded
        // to 32 bytes.
        uint8_t m_ucRenderTargetWriteMask = 0;
    };

    struct SBlendDesc
    {
        int32_t m_bAlphaToCoverageEnable = 0;
        int32_t m_bIndependentBlendEnable = 0;
        // With independent blending off, Direct3D 11 uses entry 0 for every target and ignores the
        // rest. Two four-byte flags and eight entries of 32 bytes make 264 bytes.
        SRenderTargetBlendDesc m_RenderTarget[SIMULTANEOUS_RENDER_TARGET_COUNT];
    };

    struct SDepthStencilOpDesc
    {
        EStencilOp m_StencilFailOp{};
        EStencilOp m_StencilDepthFailOp{};
        EStencilOp m_StencilPassOp{};
        EComparison m_StencilFunc{};
    };

    struct SDepthStencilDesc
    {
        int32_t m_bDepthEnable = 0;
        EDepthWriteMask m_DepthWriteMask{};
        EComparison m_DepthFunc{};
        int32_t m_bStencilEnable = 0;
        // The two one-byte masks are followed by two bytes of padding, which puts m_FrontFace at
        // offset 20.
        uint8_t m_ucStencilReadMask = 0;
        uint8_t m_ucStencilWriteMask = 0;
        SDepthStencilOpDesc m_FrontFace;
        SDepthStencilOpDesc m_BackFace;
    };

    struct SRasterizerDesc
    {
        EFillMode m_FillMode{};
        ECullMode m_CullMode{};
        int32_t m_bFrontCounterClockwise = 0;
        int32_t m_iDepthBias = 0;
        float m_fDepthBiasClamp = 0.0f;
        float m_fSlopeScaledDepthBias = 0.0f;
        // Zero turns depth clipping off, whereas Direct3D 11's own default has it on.
        int32_t m_bDepthClipEnable = 0;
        int32_t m_bScissorEnable = 0;
        int32_t m_bMultisampleEnable = 0;
        int32_t m_bAntialiasedLineEnable = 0;
    };

    struct SSamplerDesc
    {
        EFilter m_Filter{};
        ETextureAddress m_AddressU{};
        ETextureAddress m_AddressV{};
        ETextureAddress m_AddressW{};
        float m_fMipLODBias = 0.0f;
        // Only anisotropic filters read this, so neither value of EFilter makes use of it.
        uint32_t m_uiMaxAnisotropy = 0;
        EComparison m_ComparisonFunc{};
        float m_fBorderColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        float m_fMinLOD = 0.0f;
        // With both limits at 0, sampling stays on the largest mip; reaching smaller ones needs a
        // higher maximum.
        float m_fMaxLOD = 0.0f;
    };

    // The sampler every draw binds unless a pass names another: point filtering,
    // wrapping, all mips.
    SSamplerDesc MakeDefaultSamplerDesc();

    // Engine side of the pipeline states: a name, the preset number the state was
    // made from (one past the family's last preset when made from a bare
    // description) and the description itself. Back ends derive and add the native
    // object.
    class CBlendState : public CNamed
    {
    public:
        // The description is copied, so the caller's may go out of scope; the preset number is
        // stored unchecked.
        CBlendState(const SBlendDesc& desc, int32_t iPreset) : m_Desc(desc), m_iPreset(iPreset) {}
        ~CBlendState() override = default;

        const SBlendDesc& GetDesc() const { return m_Desc; }
        int32_t GetPreset() const { return m_iPreset; }

    protected:
        SBlendDesc m_Desc;
        int32_t m_iPreset;
    };

    class CDepthStencilState : public CNamed
    {
    public:
        CDepthStencilState(const SDepthStencilDesc& desc, int32_t iPreset) : m_Desc(desc), m_iPreset(iPreset) {}
        ~CDepthStencilState() override = default;

        const SDepthStencilDesc& GetDesc() const { return m_Desc; }
        int32_t GetPreset() const { return m_iPreset; }

    protected:
        // Protected, so a derived back-end state can reach the description directly.
        SDepthStencilDesc m_Desc;
        int32_t m_iPreset;
    };

    class CRasterizerState : public CNamed
    {
    public:
        CRasterizerState(const SRasterizerDesc& desc, int32_t iPreset) : m_Desc(desc), m_iPreset(iPreset) {}
        ~CRasterizerState() override = default;

        const SRasterizerDesc& GetDesc() const { return m_Desc; }
        int32_t GetPreset() const { return m_iPreset; }

    protected:
        SRasterizerDesc m_Desc;
        int32_t m_iPreset;
    };

    // Unlike the other three states this one keeps no preset number, so only its name and
    // description identify it.
    class CSamplerState : public CNamed
    {
    public:
        explicit CSamplerState(const SSamplerDesc& desc) : m_Desc(desc) {}
        ~CSamplerState() override = default;

        const SSamplerDesc& GetDesc() const { return m_Desc; }

    protected:
        SSamplerDesc m_Desc;
    };
}
