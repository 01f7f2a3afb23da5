#pragma once

#include <d3d11.h>

namespace Korvane
{
    // Releases a COM reference and clears the pointer.
    template <class T>
    void SafeRelease(T*& pObject)
    {
        if (pObject != nullptr)
        {
            pObject->Release();
            pObject = nullptr;
        }
    }

    // The Direct3D 11 side of a back-end buffer or texture: the device maps,
    // unmaps and updates resources through it.
    class CResourceDx11
    {
    public:
        virtual ~CResourceDx11() = default;
        // Null when the native resource could not be created.
        virtual ID3D11Resource* GetResource() const = 0;
    };
}
