/*
 * Writes each viewport value twice, to the engine base class and to the D3D11_VIEWPORT record, so
 * that the record can be given to Direct3D without conversion.
 */
#include "Graphics/Dx11/kv_ViewportDx11.h"

namespace Korvane
{
    // Delegates, so that the record is filled in one place only.
    CViewportDx11::CViewportDx11() : CViewportDx11(0, 0, 1920, 1080) {}

    CViewportDx11::CViewportDx11(uint32_t uiX, uint32_t uiY, uint32_t uiWidth, uint32_t uiHeight)
        : CViewport(static_cast<float>(uiWidth), static_cast<float>(uiHeight))
        , m_Native{static_cast<float>(uiX), static_cast<float>(uiY), static_cast<float>(uiWidth), static_cast<float>(uiHeight), 0.0f, 1.0f}
    {
        // The base constructor takes only the size, so the corner is passed on separately. The
        // record starts with the depth range 0 to 1.
        CViewport::SetTopLeftX(m_Native.TopLeftX);
        CViewport::SetTopLeftY(m_Native.TopLeftY);
    }

    void CViewportDx11::SetTopLeftX(float x)
    {
        CViewport::SetTopLeftX(x);
        m_Native.TopLeftX = x;
    }

    void CViewportDx11::SetTopLeftY(float y)
    {
        CViewport::SetTopLeftY(y);
        m_Native.TopLeftY = y;
    }

    float CViewportDx11::SetWidth(float width)
    {
        const float fResult = CViewport::SetWidth(width);
        // The record takes the argument itself; the base class's return value is only passed
        // through to the caller.
        m_Native.Width = width;
        return fResult;
    }

    float CViewportDx11::SetHeight(float height)
    {
        const float fResult = CViewport::SetHeight(height);
        m_Native.Height = height;
        return fResult;
    }

    void CViewportDx11::SetMinDepth(float depth)
    {
        CViewport::SetMinDepth(depth);
        m_Native.MinDepth = depth;
    }

    void CViewportDx11::SetMaxDepth(float depth)
    {
        CViewport::SetMaxDepth(depth);
        m_Native.MaxDepth = depth;
    }
}
