#pragma once

#include <string>

#include "Sequencer/kv_Demo.h"

// The production itself: a demo with its title.
class CQuellory : public Korvane::CDemo
{
public:
    std::string GetTitle() const override { return "Quellory"; }
};
