#pragma once

namespace Korvane
{
    class CRenderOutput;
    class CScene;

    // A play state of the opus: the engine context hands it every frame with
    // the current scene.
    class COpusState
    {
    public:
        COpusState() = default;
        virtual ~COpusState() = default;

        COpusState(const COpusState&) = delete;
        COpusState& operator=(const COpusState&) = delete;

        virtual void Update(CScene* pScene, double dDelta) = 0;
        virtual void Render(CScene* pScene, CRenderOutput* pOutput) = 0;
    };
}
