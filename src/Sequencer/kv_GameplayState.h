#pragma once

#include "Sequencer/kv_OpusState.h"

namespace Korvane
{
    // The idle play state: current until a sequence is launched.
    class CGameplayState : public COpusState
    {
    public:
        void Update(CScene* /*pScene*/, double /*dDelta*/) override {}
        void Render(CScene* /*pScene*/, CRenderOutput* /*pOutput*/) override {}
    };
}
