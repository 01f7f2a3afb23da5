/*
 * Hands every caller the same switch, created on first use.
 */
#include "Sequencer/kv_PresentSwitch.h"

namespace Korvane
{
    CPresentSwitch& GetPresentSwitch()
    {
        static CPresentSwitch s_Switch;
        return s_Switch;
    }
}
