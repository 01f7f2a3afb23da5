#pragma once

#include <cstdint>

namespace Korvane {

// Engine context kinds named by the engine script's CONTEXT value.
enum EEngineContextKind : int
{
    ENGINE_CONTEXT_NONE = 0,
    ENGINE_CONTEXT_DEMO = 1,
    ENGINE_CONTEXT_GAME = 2,
};

// What the engine script sets: the context kind and the render canvas size.
struct SEngineSettings
{
    int m_iContextKind = ENGINE_CONTEXT_NONE;
    uint32_t m_uiCanvasWidth = 1920;
    uint32_t m_uiCanvasHeight = 1080;
};

} // namespace Korvane
