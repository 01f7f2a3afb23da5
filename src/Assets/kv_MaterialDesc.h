/*
 * Groups the starting values of a material: texts, numbers, texture slots, references, one colour
 * and a list of texture descriptions. The numbers and pointers declared here are preset in place,
 * so a default-constructed record needs no further setup for them.
 */
#pragma once

#include <cstdint>
#include <string>

#include "Assets/kv_DescRange.h"
#include "Assets/kv_Texture2DDesc.h"
#include "Core/kv_ArrayPtr.h"

namespace Korvane
{
    class CTexture;

    // The description a graphics material carries. Only m_Color is read by the
    // engine; the rest is the record's fixed starting state.
    struct SMaterialDesc
    {
        struct STextureSlot
        {
            int32_t m_iIndex = -1;
            CTexture* m_pTexture = nullptr;
            float m_fValue = 0.0f;
        };

        struct SReference
        {
            int32_t m_iIndex = -1;
            void* m_pObject = nullptr;
        };

        // Starts white and has no alpha: the unlit material adds alpha 1 when it sets its
        // defaults.
        struct SColor
        {
            float m_fRed = 1.0f;
            float m_fGreen = 1.0f;
            float m_fBlue = 1.0f;
        };

        static constexpr int TEXTURE_SLOT_COUNT = 7;

        SMaterialDesc() = default;
        // Deletes the texture descriptions.
        ~SMaterialDesc();

        // Copying is off because the destructor deletes the texture descriptions: two records
        // holding the same pointers would delete them twice.
        SMaterialDesc(const SMaterialDesc&) = delete;
        SMaterialDesc& operator=(const SMaterialDesc&) = delete;

        std::string m_astrTexts[5];
        SDescRange m_Range;
        int32_t m_iValue = 0;
        float m_fValue0 = 0.1f;
        float m_fValue1 = 1.0f;
        STextureSlot m_TextureSlots[TEXTURE_SLOT_COUNT];
        SReference m_Reference0;
        SColor m_Color;
        SReference m_Reference1;
        CArrayPtr<STexture2DDesc> m_TextureDescs;
        uint16_t m_usFlags = 0;
        int32_t m_iValue1 = 0;
        int32_t m_iIndex0 = -1;
        int32_t m_iValue2 = 0;
        int32_t m_iIndex1 = -1;
    };
}
