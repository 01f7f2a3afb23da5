#pragma once

namespace Korvane
{
    // A whole number in a + 1 .. b from the C library's generator (seeded with
    // the time on first use); a itself is never returned. For b <= a gives a.
    int RandomInt(int a, int b);
}
