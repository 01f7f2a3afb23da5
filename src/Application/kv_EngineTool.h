#pragma once

namespace Korvane
{
    // A diagnostic tool of the engine: initialised once the graphics device
    // exists, and drawing only when switched on.
    class CEngineTool
    {
    public:
        CEngineTool() = default;
        virtual ~CEngineTool() = default;

        CEngineTool(const CEngineTool&) = delete;
        CEngineTool& operator=(const CEngineTool&) = delete;

        virtual void Initialize() = 0;
    };
}
