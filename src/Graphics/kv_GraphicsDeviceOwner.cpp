/*
 * Ties a device to the render output that made its swap chain and later takes both down; a failed
 * Adopt and a finished Destroy both leave no device held.
 */
#include "Graphics/kv_GraphicsDeviceOwner.h"

#include "Graphics/kv_GraphicsDevice.h"
#include "Graphics/kv_RenderOutput.h"

namespace Korvane
{
    bool CGraphicsDeviceOwner::Adopt(CGraphicsDevice* pDevice, CRenderOutput* pRenderOutput, void* pWindowHandle, uint32_t uiWidth,
                                     uint32_t uiHeight, bool bWindowed)
    {
        m_pDevice = pDevice;
        if (pRenderOutput != nullptr)
        {
            if (!pRenderOutput->CreateSwapChain(pWindowHandle, uiWidth, uiHeight, bWindowed))
            {
                // Cleared before the delete so that Get() does not hand out a dead device.
                m_pDevice = nullptr;
                delete pDevice;
                return false;
            }
            // Stored only once the chain exists, because Destroy takes a non-null output to have
            // one.
            m_pRenderOutput = pRenderOutput;
        }
        return true;
    }

    void CGraphicsDeviceOwner::Destroy()
    {
        // Makes a repeated Destroy harmless.
        if (m_pDevice == nullptr)
            return;
        m_pDevice->ReleaseAll();
        if (m_pRenderOutput != nullptr)
            m_pRenderOutput->DestroySwapChain();
        m_pRenderOutput = nullptr;
        delete m_pDevice;
        m_pDevice = nullptr;
    }
}
