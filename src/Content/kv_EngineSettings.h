#pragma once

#include <cstdint>
#include <string>

namespace Korvane
{
    class CEntity;
    class CPakReader;

    enum EEngineContextType : int
    {
        ENGINE_CONTEXT_NONE = 0,
        ENGINE_CONTEXT_DEMO = 1,
        ENGINE_CONTEXT_GAME = 2,
    };

    // What the engine script ("ENGINE" entity) sets.
    struct SEngineSettings
    {
        static constexpr uint32_t DEFAULT_CANVAS_WIDTH = 1920;
        static constexpr uint32_t DEFAULT_CANVAS_HEIGHT = 1080;
        int m_iContextType = ENGINE_CONTEXT_NONE;
        uint32_t m_uiRenderCanvasWidth = DEFAULT_CANVAS_WIDTH;
        uint32_t m_uiRenderCanvasHeight = DEFAULT_CANVAS_HEIGHT;
    };

    // CONTEXT "DEMO" gives 1, "GAME" 2, anything else 0; an absent canvas key
    // keeps the default size, a present one is read as written (the engine
    // refuses a canvas it cannot render).
    SEngineSettings ReadEngineSettings(const CEntity& entity);
    // A script without an "ENGINE" entity gives the defaults.
    SEngineSettings LoadEngineSettingsFromPak(CPakReader* pReader, const std::string& strKey);
    SEngineSettings LoadEngineSettingsFromFile(const std::string& strPath);
}
