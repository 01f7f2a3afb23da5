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
        // The largest 2D texture side Direct3D 11 guarantees.
        static constexpr uint32_t MAX_CANVAS_SIDE = 16384;

        int m_iContextType = ENGINE_CONTEXT_NONE;
        uint32_t m_uiRenderCanvasWidth = DEFAULT_CANVAS_WIDTH;
        uint32_t m_uiRenderCanvasHeight = DEFAULT_CANVAS_HEIGHT;
    };

    // CONTEXT "DEMO" gives 1, "GAME" 2, anything else 0; an absent canvas key
    // keeps the default size, and so does a side of 0, a negative one or one
    // past MAX_CANVAS_SIDE (the message buffer names it).
    SEngineSettings ReadEngineSettings(const CEntity& entity);
    // A script without an "ENGINE" entity gives the defaults.
    SEngineSettings LoadEngineSettingsFromPak(CPakReader* pReader, const std::string& strKey);
    SEngineSettings LoadEngineSettingsFromFile(const std::string& strPath);
}
