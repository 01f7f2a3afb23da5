/*
 * Declares a viewport whose overridden setters update a native Direct3D 11 record together with
 * the engine values, ready to be read through GetNative.
 */
#pragma once

#include "Application/kv_Viewport.h"

#include <d3d11.h>

#include <cstdint>

namespace Korvane
{
    // A viewport that keeps its Direct3D 11 record equal to the engine fields.
    class CViewportDx11 : public CViewport
    {
    public:
        CViewportDx11();
        CViewportDx11(uint32_t uiX, uint32_t uiY, uint32_t uiWidth, uint32_t uiHeight);
        ~CViewportDx11() override = default;

        void SetTopLeftX(float x) override;
        void SetTopLeftY(float y) override;
        float SetWidth(float width) override;
        float SetHeight(float height) override;
        void SetMinDepth(float depth) override;
        void SetMaxDepth(float depth) override;

        const D3D11_VIEWPORT& GetNative() const { return m_Native; }

    private:
        // Has no default initializer; the four-argument constructor fills it, and the default
        // constructor goes through that one.
        D3D11_VIEWPORT m_Native;
    };
}
