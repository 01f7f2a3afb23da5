#pragma once

namespace Korvane
{
    // The base of the engine's asset factories (audio, animations).
    class CAssetsFactory
    {
    public:
        CAssetsFactory() = default;
        virtual ~CAssetsFactory() = default;

        CAssetsFactory(const CAssetsFactory&) = delete;
        CAssetsFactory& operator=(const CAssetsFactory&) = delete;
    };
}
