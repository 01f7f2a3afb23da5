#pragma once

#include <cstdint>

namespace Korvane
{
    class CGraphicsMaterial;

    // The per-material block of a graphics material: room for 32 bytes of
    // material constants, all zero; nothing writes them yet.
    class CPerMaterial
    {
    public:
        static constexpr uint32_t BYTE_SIZE = 32;

        explicit CPerMaterial(CGraphicsMaterial* pMaterial) : m_pMaterial(pMaterial) {}
        virtual ~CPerMaterial() = default;

        CPerMaterial(const CPerMaterial&) = delete;
        CPerMaterial& operator=(const CPerMaterial&) = delete;

        virtual void Update() = 0;

        const uint8_t* GetBytes() const { return m_Bytes; }
        CGraphicsMaterial* GetMaterial() const { return m_pMaterial; }

    protected:
        uint8_t m_Bytes[BYTE_SIZE] = {};
        CGraphicsMaterial* m_pMaterial;
    };

    class CPerMaterialDx : public CPerMaterial
    {
    public:
        explicit CPerMaterialDx(CGraphicsMaterial* pMaterial) : CPerMaterial(pMaterial) {}
        void Update() override {}
    };

    // A new per-material block for the material; the caller owns it.
    inline CPerMaterial* CreatePerMaterial(CGraphicsMaterial* pMaterial)
    {
        return new CPerMaterialDx(pMaterial);
    }
}
