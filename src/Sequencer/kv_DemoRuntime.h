#pragma once

#include "Sequencer/kv_OpusRuntime.h"

namespace Korvane
{
    // The runtime of a demo: nothing to do at any hook.
    class CDemoRuntime : public COpusRuntime
    {
    public:
        explicit CDemoRuntime(COpus* pProduction) : COpusRuntime(pProduction), m_pDemo(pProduction) {}

        void Start() override {}
        void Update() override {}
        void Render() override {}
        void Stop() override {}

    protected:
        COpus* m_pDemo; // not owned
    };
}
