#pragma once

#include <cstdint>

namespace Korvane
{
    // What the mask position strategy needs of a mask texture: its size and one byte per texel (the first byte
    // of the texel). Sample is only ever asked for x < width and y < height.
    class IParticleMask
    {
    public:
        virtual ~IParticleMask() = default;
        virtual uint32_t GetWidth() const = 0;
        virtual uint32_t GetHeight() const = 0;
        virtual uint8_t Sample(uint32_t x, uint32_t y) const = 0;
    };

    // Any mask type with GetWidth, GetHeight and Sample (x, y) seen through the interface, e.g. the device's
    // CPU copy of a texture.
    template <class TMask>
    class CParticleMaskOf : public IParticleMask
    {
    public:
        explicit CParticleMaskOf(const TMask& mask) : m_Mask(mask) {}

        uint32_t GetWidth() const override { return m_Mask.GetWidth(); }
        uint32_t GetHeight() const override { return m_Mask.GetHeight(); }
        uint8_t Sample(uint32_t x, uint32_t y) const override { return m_Mask.Sample(x, y); }

    private:
        const TMask& m_Mask;
    };
}
