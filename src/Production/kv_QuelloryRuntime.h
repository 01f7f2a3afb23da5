#pragma once

#include "Sequencer/kv_DemoRuntime.h"

// The production's runtime: nothing of its own at any hook yet.
class CQuelloryRuntime : public Korvane::CDemoRuntime
{
public:
    explicit CQuelloryRuntime(Korvane::COpus* pProduction) : CDemoRuntime(pProduction) {}

    void Start() override {}
    void Update() override {}
    void Render() override {}
    void Stop() override {}
};
