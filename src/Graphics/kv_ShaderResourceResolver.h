#pragma once

#include "Scene/kv_VariableDriver.h"

namespace Korvane
{
    class CShaderResourceView;

    // Finds, at every draw, the view a shader-resource state binds. Asked each
    // time, so what it resolves (an animated sprite frame, a texture put in by
    // the content before it draws) changes without rebinding.
    class CShaderResourceResolver : public CVariableDriver
    {
    public:
        CShaderResourceResolver() : CVariableDriver(RESOLVER_PARAMETER_CLASS, VARIABLE_DRIVER_KIND_OTHER) {}
        ~CShaderResourceResolver() override = default;

        // Null when there is nothing to bind.
        virtual CShaderResourceView* Resolve() = 0;
        // Whether it holds something to resolve at all (reported at load).
        virtual bool HasSource() const = 0;

        static constexpr int RESOLVER_PARAMETER_CLASS = 5;
    };

    // EVALUATOR "TEXTURE": the view of a texture asset. TTexture is the texture
    // asset class; it answers GetShaderResourceView().
    template <class TTexture>
    class CShaderResourceTextureResolver : public CShaderResourceResolver
    {
    public:
        CShaderResourceTextureResolver() = default;
        explicit CShaderResourceTextureResolver(TTexture* pTexture) : m_pTexture(pTexture) {}

        CShaderResourceView* Resolve() override { return m_pTexture != nullptr ? m_pTexture->GetShaderResourceView() : nullptr; }
        bool HasSource() const override { return m_pTexture != nullptr; }

        void SetTexture(TTexture* pTexture) { m_pTexture = pTexture; }
        TTexture* GetTexture() const { return m_pTexture; }

    private:
        TTexture* m_pTexture = nullptr; // not owned
    };

    // EVALUATOR "SPRITE": the view of the texture page holding the sprite
    // state's current frame. TSpriteState answers GetCurrentTexture(), whose
    // result answers GetShaderResourceView().
    template <class TSpriteState>
    class CShaderResourceSpriteResolverT : public CShaderResourceResolver
    {
    public:
        CShaderResourceSpriteResolverT() = default;
        explicit CShaderResourceSpriteResolverT(TSpriteState* pState) : m_pSpriteState(pState) {}

        CShaderResourceView* Resolve() override
        {
            if (m_pSpriteState == nullptr)
                return nullptr;
            auto* pTexture = m_pSpriteState->GetCurrentTexture();
            return pTexture != nullptr ? pTexture->GetShaderResourceView() : nullptr;
        }
        bool HasSource() const override { return m_pSpriteState != nullptr; }

        void SetSpriteState(TSpriteState* pState) { m_pSpriteState = pState; }
        TSpriteState* GetSpriteState() const { return m_pSpriteState; }

    private:
        TSpriteState* m_pSpriteState = nullptr; // not owned
    };
}
