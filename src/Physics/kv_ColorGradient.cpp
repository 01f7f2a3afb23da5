/*
 * Holds a fixed set of colour ramps and hands them out by name. Each ramp is a constant array of
 * keys, and one table ties a name to its array and key count. GetGradientByName searches that
 * table and returns a copy of the keys, while GetGradientNames lists the names it can find.
 * Nothing here changes at run time, so the calls need no set-up or order. A new ramp takes a key
 * array plus a row in the table, and its keys should follow the others: positions rising from 0 to
 * 1.
 */
#include "Physics/kv_ColorGradient.h"

#include "Core/kv_String.h"

#include <cstddef>
#include <iterator>

namespace Korvane
{
    namespace
    {
        // The built-in ramps (position, red, green, blue). The fire tables were picked in 8-bit steps, hence /255.
        // clang-format off
        constexpr SGradientKey KEYS_BLACK_AND_WHITE[] = {
            {0.0f, 0.0f, 0.0f, 0.0f},
            {0.25f, 0.25f, 0.25f, 0.25f},
            {0.5f, 0.5f, 0.5f, 0.5f},
            {0.75f, 0.75f, 0.75f, 0.75f},
            {1.0f, 1.0f, 1.0f, 1.0f},
        };
        // Runs from near white to mid grey with blue slightly above red in each key.
        // KEYS_MAGIC_BLUE has the same five keys in its own array, so an edit to one does not
        // reach the other.
        constexpr SGradientKey KEYS_BLACK_AND_WHITE2[] = {
            {0.0f, 0.98f, 0.99f, 1.0f},
            {0.2f, 0.86f, 0.88f, 0.9f},
            {0.5f, 0.72f, 0.74f, 0.77f},
            {0.8f, 0.56f, 0.58f, 0.62f},
            {1.0f, 0.38f, 0.4f, 0.44f},
        };
        // The reverse of KEYS_BLACK_AND_WHITE: each grey is 1 minus its position, so 0.25 holds
        // 0.75.
        constexpr SGradientKey KEYS_BLACK_AND_WHITE3[] = {
            {0.0f, 1.0f, 1.0f, 1.0f},
            {0.25f, 0.75f, 0.75f, 0.75f},
            {0.5f, 0.5f, 0.5f, 0.5f},
            {0.75f, 0.25f, 0.25f, 0.25f},
            {1.0f, 0.0f, 0.0f, 0.0f},
        };
        // Brightens in growing steps of 0.03, 0.08, 0.16 and 0.27, and stops at 0.55 instead of
        // white.
        constexpr SGradientKey KEYS_BLACK_AND_WHITE4[] = {
            {0.0f, 0.01f, 0.01f, 0.01f},
            {0.25f, 0.04f, 0.04f, 0.04f},
            {0.5f, 0.12f, 0.12f, 0.12f},
            {0.75f, 0.28f, 0.28f, 0.28f},
            {1.0f, 0.55f, 0.55f, 0.55f},
        };
        // Nearly a hard edge: the grey goes from 0.15 to 0.85 between the keys at 0.48 and 0.52.
        // Moving those two apart softens it.
        constexpr SGradientKey KEYS_BLACK_AND_WHITE5[] = {
            {0.0f, 0.0f, 0.0f, 0.0f},
            {0.35f, 0.03f, 0.03f, 0.03f},
            {0.48f, 0.15f, 0.15f, 0.15f},
            {0.52f, 0.85f, 0.85f, 0.85f},
            {0.65f, 0.97f, 0.97f, 0.97f},
            {1.0f, 1.0f, 1.0f, 1.0f},
        };
        // Two bright bands, 0.8 at position 0.4 and 0.95 at 0.72, with a dip to 0.35 between them.
        constexpr SGradientKey KEYS_BLACK_AND_WHITE6[] = {
            {0.0f, 0.03f, 0.03f, 0.03f},
            {0.2f, 0.18f, 0.18f, 0.18f},
            {0.4f, 0.8f, 0.8f, 0.8f},
            {0.55f, 0.35f, 0.35f, 0.35f},
            {0.72f, 0.95f, 0.95f, 0.95f},
            {1.0f, 0.25f, 0.25f, 0.25f},
        };
        // One white peak in the middle, with the same values on both sides of 0.5.
        constexpr SGradientKey KEYS_BLACK_AND_WHITE7[] = {
            {0.0f, 0.01f, 0.01f, 0.01f},
            {0.25f, 0.15f, 0.15f, 0.15f},
            {0.5f, 1.0f, 1.0f, 1.0f},
            {0.75f, 0.15f, 0.15f, 0.15f},
            {1.0f, 0.01f, 0.01f, 0.01f},
        };
        // The opposite shape to KEYS_BLACK_AND_WHITE7: bright at both ends and almost black at
        // 0.5.
        constexpr SGradientKey KEYS_BLACK_AND_WHITE8[] = {
            {0.0f, 0.95f, 0.95f, 0.95f},
            {0.25f, 0.45f, 0.45f, 0.45f},
            {0.5f, 0.02f, 0.02f, 0.02f},
            {0.75f, 0.45f, 0.45f, 0.45f},
            {1.0f, 0.95f, 0.95f, 0.95f},
        };
        // Rises from 0.04 to 0.92, so it reaches neither pure black nor pure white.
        constexpr SGradientKey KEYS_BLACK_AND_WHITE9[] = {
            {0.0f, 0.04f, 0.04f, 0.04f},
            {0.2f, 0.09f, 0.09f, 0.09f},
            {0.45f, 0.28f, 0.28f, 0.28f},
            {0.7f, 0.62f, 0.62f, 0.62f},
            {1.0f, 0.92f, 0.92f, 0.92f},
        };
        // Mirrored around 0.5, with a white peak there and lower ones of 0.75 at 0.15 and 0.85.
        constexpr SGradientKey KEYS_BLACK_AND_WHITE10[] = {
            {0.0f, 0.02f, 0.02f, 0.02f},
            {0.15f, 0.75f, 0.75f, 0.75f},
            {0.3f, 0.1f, 0.1f, 0.1f},
            {0.5f, 1.0f, 1.0f, 1.0f},
            {0.7f, 0.1f, 0.1f, 0.1f},
            {0.85f, 0.75f, 0.75f, 0.75f},
            {1.0f, 0.02f, 0.02f, 0.02f},
        };
        // Two uneven peaks: 0.85 at position 0.3, then a weaker 0.65 at 0.75.
        constexpr SGradientKey KEYS_BLACK_AND_WHITE11[] = {
            {0.0f, 0.0f, 0.0f, 0.0f},
            {0.15f, 0.05f, 0.05f, 0.05f},
            {0.3f, 0.85f, 0.85f, 0.85f},
            {0.45f, 0.3f, 0.3f, 0.3f},
            {0.75f, 0.65f, 0.65f, 0.65f},
            {1.0f, 0.1f, 0.1f, 0.1f},
        };
        // Swaps between dark and bright at each key, 0.2 apart, starting black and ending bright
        // at 0.85.
        constexpr SGradientKey KEYS_BLACK_AND_WHITE12[] = {
            {0.0f, 0.0f, 0.0f, 0.0f},
            {0.2f, 0.9f, 0.9f, 0.9f},
            {0.4f, 0.05f, 0.05f, 0.05f},
            {0.6f, 1.0f, 1.0f, 1.0f},
            {0.8f, 0.1f, 0.1f, 0.1f},
            {1.0f, 0.85f, 0.85f, 0.85f},
        };
        // Stays very dark, ending at a grey of 0.12.
        constexpr SGradientKey KEYS_BLACK_AND_WHITE13[] = {
            {0.0f, 0.0f, 0.0f, 0.0f},
            {0.2f, 0.01f, 0.01f, 0.01f},
            {0.4f, 0.025f, 0.025f, 0.025f},
            {0.6f, 0.05f, 0.05f, 0.05f},
            {0.8f, 0.08f, 0.08f, 0.08f},
            {1.0f, 0.12f, 0.12f, 0.12f},
        };
        // Uses the positions of KEYS_BLACK_AND_WHITE13 with roughly half its brightness, ending at
        // 0.065.
        constexpr SGradientKey KEYS_BLACK_AND_WHITE14[] = {
            {0.0f, 0.0f, 0.0f, 0.0f},
            {0.2f, 0.005f, 0.005f, 0.005f},
            {0.4f, 0.012f, 0.012f, 0.012f},
            {0.6f, 0.025f, 0.025f, 0.025f},
            {0.8f, 0.04f, 0.04f, 0.04f},
            {1.0f, 0.065f, 0.065f, 0.065f},
        };
        // Runs from pale yellow to dark red. Red stays at 1 up to position 0.35 and falls to 120 /
        // 255, about 0.47, at the end. The f suffix keeps the divisions in floating point; in
        // integers 220 / 255 would be 0.
        constexpr SGradientKey KEYS_MAGMA[] = {
            {0.0f, 1.0f, 1.0f, 220.0f / 255.0f},
            {0.1f, 1.0f, 220.0f / 255.0f, 100.0f / 255.0f},
            {0.35f, 1.0f, 140.0f / 255.0f, 40.0f / 255.0f},
            {0.7f, 220.0f / 255.0f, 60.0f / 255.0f, 20.0f / 255.0f},
            {1.0f, 120.0f / 255.0f, 10.0f / 255.0f, 10.0f / 255.0f},
        };
        // Holds full red up to 0.75, longer than KEYS_MAGMA, and ends brighter, at 180 / 255 or
        // about 0.71. Green and blue fall from key to key.
        constexpr SGradientKey KEYS_FIRE[] = {
            {0.0f, 1.0f, 245.0f / 255.0f, 220.0f / 255.0f},
            {0.15f, 1.0f, 220.0f / 255.0f, 120.0f / 255.0f},
            {0.4f, 1.0f, 170.0f / 255.0f, 60.0f / 255.0f},
            {0.75f, 1.0f, 100.0f / 255.0f, 20.0f / 255.0f},
            {1.0f, 180.0f / 255.0f, 40.0f / 255.0f, 10.0f / 255.0f},
        };
        // Pale and close to grey despite its name: blue leads red by 0.02 to 0.06.
        constexpr SGradientKey KEYS_MAGIC_BLUE[] = {
            {0.0f, 0.98f, 0.99f, 1.0f},
            {0.2f, 0.86f, 0.88f, 0.9f},
            {0.5f, 0.72f, 0.74f, 0.77f},
            {0.8f, 0.56f, 0.58f, 0.62f},
            {1.0f, 0.38f, 0.4f, 0.44f},
        };
        // Blue is the strongest channel in each key and peaks at 0.47, slightly before the middle
        // at position 0.45.
        constexpr SGradientKey KEYS_DARK_BLUE[] = {
            {0.0f, 0.09f, 0.11f, 0.18f},
            {0.2f, 0.12f, 0.18f, 0.29f},
            {0.45f, 0.16f, 0.29f, 0.47f},
            {0.7f, 0.12f, 0.22f, 0.4f},
            {1.0f, 0.05f, 0.08f, 0.18f},
        };
        // Dark at both ends with its peak at 0.5, where blue reaches 0.45 and red 0.25.
        constexpr SGradientKey KEYS_DARK_PURPLE[] = {
            {0.0f, 0.06f, 0.03f, 0.12f},
            {0.25f, 0.14f, 0.05f, 0.24f},
            {0.5f, 0.25f, 0.1f, 0.45f},
            {0.75f, 0.1f, 0.05f, 0.25f},
            {1.0f, 0.03f, 0.02f, 0.08f},
        };
        // The pink ramps from here to KEYS_PINK_PURPLE peak at 0.5 and darken towards both ends.
        // This is the dimmest of them, with red at most 0.38.
        constexpr SGradientKey KEYS_DARK_PINK[] = {
            {0.0f, 0.08f, 0.015f, 0.055f},
            {0.25f, 0.18f, 0.025f, 0.11f},
            {0.5f, 0.38f, 0.05f, 0.22f},
            {0.75f, 0.18f, 0.025f, 0.12f},
            {1.0f, 0.05f, 0.01f, 0.04f},
        };
        // Same positions as KEYS_DARK_PINK, but red climbs to 0.95 while green stays at 0.08 or
        // less, which keeps the colour saturated.
        constexpr SGradientKey KEYS_HOT_PINK[] = {
            {0.0f, 0.12f, 0.015f, 0.08f},
            {0.25f, 0.35f, 0.03f, 0.18f},
            {0.5f, 0.95f, 0.08f, 0.48f},
            {0.75f, 0.45f, 0.04f, 0.25f},
            {1.0f, 0.1f, 0.01f, 0.07f},
        };
        // The side keys sit at 0.2 and 0.8 instead of 0.25 and 0.75, and red reaches 1 in the
        // middle.
        constexpr SGradientKey KEYS_NEON_PINK[] = {
            {0.0f, 0.1f, 0.01f, 0.07f},
            {0.2f, 0.4f, 0.02f, 0.22f},
            {0.5f, 1.0f, 0.05f, 0.55f},
            {0.8f, 0.5f, 0.02f, 0.3f},
            {1.0f, 0.08f, 0.005f, 0.06f},
        };
        // Green rises to 0.45 at the peak, which makes the pink paler than in KEYS_HOT_PINK.
        constexpr SGradientKey KEYS_SOFT_PINK[] = {
            {0.0f, 0.18f, 0.08f, 0.12f},
            {0.25f, 0.45f, 0.18f, 0.28f},
            {0.5f, 0.9f, 0.45f, 0.6f},
            {0.75f, 0.5f, 0.22f, 0.34f},
            {1.0f, 0.15f, 0.06f, 0.11f},
        };
        // The lightest of the pinks: green peaks at 0.65, and red does not fall below 0.28 even at
        // the ends.
        constexpr SGradientKey KEYS_PASTEL_PINK[] = {
            {0.0f, 0.3f, 0.16f, 0.22f},
            {0.25f, 0.6f, 0.35f, 0.45f},
            {0.5f, 1.0f, 0.65f, 0.75f},
            {0.75f, 0.65f, 0.38f, 0.5f},
            {1.0f, 0.28f, 0.14f, 0.21f},
        };
        // Blue leads slightly at 0, 0.25 and 1, while red leads at 0.5 and 0.75, so the ramp moves
        // from purple to pink and back.
        constexpr SGradientKey KEYS_MAGENTA_PINK[] = {
            {0.0f, 0.07f, 0.01f, 0.08f},
            {0.25f, 0.25f, 0.02f, 0.28f},
            {0.5f, 0.85f, 0.05f, 0.6f},
            {0.75f, 0.35f, 0.02f, 0.3f},
            {1.0f, 0.05f, 0.005f, 0.06f},
        };
        // Keeps blue well below red, 0.28 against 0.75 at the peak, for a warmer tone.
        constexpr SGradientKey KEYS_ROSE[] = {
            {0.0f, 0.09f, 0.025f, 0.04f},
            {0.25f, 0.28f, 0.07f, 0.1f},
            {0.5f, 0.75f, 0.18f, 0.28f},
            {0.75f, 0.32f, 0.08f, 0.13f},
            {1.0f, 0.07f, 0.015f, 0.03f},
        };
        // Red leads only at the middle key, 0.8 against 0.55; the other four keys lean towards
        // purple.
        constexpr SGradientKey KEYS_PINK_PURPLE[] = {
            {0.0f, 0.06f, 0.02f, 0.1f},
            {0.25f, 0.22f, 0.04f, 0.28f},
            {0.5f, 0.8f, 0.1f, 0.55f},
            {0.75f, 0.3f, 0.05f, 0.35f},
            {1.0f, 0.04f, 0.015f, 0.08f},
        };
        // Blue is above green in each key, most clearly at 0.75 with 0.28 against 0.17.
        constexpr SGradientKey KEYS_DARK_TURQUOISE[] = {
            {0.0f, 0.02f, 0.06f, 0.07f},
            {0.25f, 0.04f, 0.18f, 0.22f},
            {0.5f, 0.08f, 0.3f, 0.4f},
            {0.75f, 0.03f, 0.17f, 0.28f},
            {1.0f, 0.01f, 0.04f, 0.1f},
        };
        // Much darker than KEYS_DARK_TURQUOISE, with no channel above 0.14.
        constexpr SGradientKey KEYS_DEEP_TURQUOISE[] = {
            {0.0f, 0.005f, 0.025f, 0.03f},
            {0.25f, 0.01f, 0.07f, 0.075f},
            {0.5f, 0.02f, 0.13f, 0.14f},
            {0.75f, 0.01f, 0.08f, 0.1f},
            {1.0f, 0.005f, 0.025f, 0.045f},
        };
        // Green and blue are almost equal at the peak, 0.35 and 0.37; blue pulls ahead on the way
        // down.
        constexpr SGradientKey KEYS_OCEAN_TURQUOISE[] = {
            {0.0f, 0.01f, 0.05f, 0.06f},
            {0.25f, 0.02f, 0.14f, 0.16f},
            {0.5f, 0.03f, 0.35f, 0.37f},
            {0.75f, 0.02f, 0.2f, 0.26f},
            {1.0f, 0.005f, 0.06f, 0.1f},
        };
        // Leans to blue, with 0.65 against a green of 0.5 at the peak.
        constexpr SGradientKey KEYS_CYAN_TURQUOISE[] = {
            {0.0f, 0.01f, 0.05f, 0.08f},
            {0.25f, 0.02f, 0.18f, 0.25f},
            {0.5f, 0.05f, 0.5f, 0.65f},
            {0.75f, 0.02f, 0.25f, 0.4f},
            {1.0f, 0.005f, 0.05f, 0.12f},
        };
        // Green leads up to 0.75; at the last key blue is just ahead, 0.07 against 0.06.
        constexpr SGradientKey KEYS_GREEN_TURQUOISE[] = {
            {0.0f, 0.01f, 0.05f, 0.04f},
            {0.25f, 0.02f, 0.18f, 0.14f},
            {0.5f, 0.05f, 0.45f, 0.35f},
            {0.75f, 0.02f, 0.23f, 0.21f},
            {1.0f, 0.005f, 0.06f, 0.07f},
        };
        // Green overtakes blue only at the peak, 0.75 against 0.72.
        constexpr SGradientKey KEYS_BRIGHT_TURQUOISE[] = {
            {0.0f, 0.03f, 0.1f, 0.11f},
            {0.25f, 0.08f, 0.35f, 0.36f},
            {0.5f, 0.18f, 0.75f, 0.72f},
            {0.75f, 0.06f, 0.42f, 0.45f},
            {1.0f, 0.02f, 0.1f, 0.15f},
        };
        // Six keys with the peak off centre: green goes from 0.65 at 0.45 to full strength at
        // 0.55.
        constexpr SGradientKey KEYS_NEON_TURQUOISE[] = {
            {0.0f, 0.005f, 0.04f, 0.045f},
            {0.2f, 0.01f, 0.18f, 0.19f},
            {0.45f, 0.02f, 0.65f, 0.62f},
            {0.55f, 0.1f, 1.0f, 0.95f},
            {0.8f, 0.01f, 0.25f, 0.3f},
            {1.0f, 0.005f, 0.04f, 0.08f},
        };
        // Red rises to 0.65 at the peak, which brings the colour close to white.
        constexpr SGradientKey KEYS_ICE_TURQUOISE[] = {
            {0.0f, 0.1f, 0.25f, 0.27f},
            {0.25f, 0.25f, 0.5f, 0.52f},
            {0.5f, 0.65f, 0.95f, 0.95f},
            {0.75f, 0.25f, 0.55f, 0.6f},
            {1.0f, 0.05f, 0.18f, 0.23f},
        };
        // A muted ramp that tops out at 0.21 in blue.
        constexpr SGradientKey KEYS_PETROL_TURQUOISE[] = {
            {0.0f, 0.01f, 0.03f, 0.035f},
            {0.25f, 0.025f, 0.09f, 0.095f},
            {0.5f, 0.05f, 0.2f, 0.21f},
            {0.75f, 0.03f, 0.12f, 0.15f},
            {1.0f, 0.01f, 0.04f, 0.065f},
        };
        // A narrow band of light: green jumps from 0.3 to 0.75 within 0.08 on either side of the
        // centre. The keys mirror each other around 0.5, so edits should be made in pairs.
        constexpr SGradientKey KEYS_TURQUOISE_GLOW[] = {
            {0.0f, 0.002f, 0.01f, 0.012f},
            {0.25f, 0.01f, 0.08f, 0.09f},
            {0.42f, 0.02f, 0.3f, 0.32f},
            {0.5f, 0.08f, 0.75f, 0.72f},
            {0.58f, 0.02f, 0.3f, 0.32f},
            {0.75f, 0.01f, 0.08f, 0.09f},
            {1.0f, 0.002f, 0.01f, 0.012f},
        };
        // Almost black throughout, with no channel above 0.065.
        constexpr SGradientKey KEYS_TURQUOISE_BLACK[] = {
            {0.0f, 0.002f, 0.008f, 0.009f},
            {0.25f, 0.005f, 0.025f, 0.028f},
            {0.5f, 0.01f, 0.06f, 0.065f},
            {0.75f, 0.005f, 0.03f, 0.04f},
            {1.0f, 0.002f, 0.008f, 0.015f},
        };
        // clang-format on

        struct SNamedGradient
        {
            // The name callers pass in, which is the array's name without the KEYS_ prefix.
            const char* m_szName;
            // Points at one of the constant arrays above, which last for the whole program, so
            // nothing has to be freed.
            const SGradientKey* m_pKeys;
            // Needed because the plain pointer has lost the array's length.
            size_t m_uiCount;
        };

        // Pointer and count in a row must come from the same array, or the copy in
        // GetGradientByName would read the wrong number of keys; std::size keeps the count right
        // when keys are added. Row order is the order in which GetGradientNames lists the names.
        constexpr SNamedGradient NAMED_GRADIENTS[] = {
            {"BLACK_AND_WHITE", KEYS_BLACK_AND_WHITE, std::size(KEYS_BLACK_AND_WHITE)},
            {"BLACK_AND_WHITE2", KEYS_BLACK_AND_WHITE2, std::size(KEYS_BLACK_AND_WHITE2)},
            {"BLACK_AND_WHITE3", KEYS_BLACK_AND_WHITE3, std::size(KEYS_BLACK_AND_WHITE3)},
            {"BLACK_AND_WHITE4", KEYS_BLACK_AND_WHITE4, std::size(KEYS_BLACK_AND_WHITE4)},
            {"BLACK_AND_WHITE5", KEYS_BLACK_AND_WHITE5, std::size(KEYS_BLACK_AND_WHITE5)},
            {"BLACK_AND_WHITE6", KEYS_BLACK_AND_WHITE6, std::size(KEYS_BLACK_AND_WHITE6)},
            {"BLACK_AND_WHITE7", KEYS_BLACK_AND_WHITE7, std::size(KEYS_BLACK_AND_WHITE7)},
            {"BLACK_AND_WHITE8", KEYS_BLACK_AND_WHITE8, std::size(KEYS_BLACK_AND_WHITE8)},
            {"BLACK_AND_WHITE9", KEYS_BLACK_AND_WHITE9, std::size(KEYS_BLACK_AND_WHITE9)},
            {"BLACK_AND_WHITE10", KEYS_BLACK_AND_WHITE10, std::size(KEYS_BLACK_AND_WHITE10)},
            {"BLACK_AND_WHITE11", KEYS_BLACK_AND_WHITE11, std::size(KEYS_BLACK_AND_WHITE11)},
            {"BLACK_AND_WHITE12", KEYS_BLACK_AND_WHITE12, std::size(KEYS_BLACK_AND_WHITE12)},
            {"BLACK_AND_WHITE13", KEYS_BLACK_AND_WHITE13, std::size(KEYS_BLACK_AND_WHITE13)},
            {"BLACK_AND_WHITE14", KEYS_BLACK_AND_WHITE14, std::size(KEYS_BLACK_AND_WHITE14)},
            {"MAGMA", KEYS_MAGMA, std::size(KEYS_MAGMA)},
            {"FIRE", KEYS_FIRE, std::size(KEYS_FIRE)},
            {"MAGIC_BLUE", KEYS_MAGIC_BLUE, std::size(KEYS_MAGIC_BLUE)},
            {"DARK_BLUE", KEYS_DARK_BLUE, std::size(KEYS_DARK_BLUE)},
            {"DARK_PURPLE", KEYS_DARK_PURPLE, std::size(KEYS_DARK_PURPLE)},
            {"DARK_PINK", KEYS_DARK_PINK, std::size(KEYS_DARK_PINK)},
            {"HOT_PINK", KEYS_HOT_PINK, std::size(KEYS_HOT_PINK)},
            {"NEON_PINK", KEYS_NEON_PINK, std::size(KEYS_NEON_PINK)},
            {"SOFT_PINK", KEYS_SOFT_PINK, std::size(KEYS_SOFT_PINK)},
            {"PASTEL_PINK", KEYS_PASTEL_PINK, std::size(KEYS_PASTEL_PINK)},
            {"MAGENTA_PINK", KEYS_MAGENTA_PINK, std::size(KEYS_MAGENTA_PINK)},
            {"ROSE", KEYS_ROSE, std::size(KEYS_ROSE)},
            {"PINK_PURPLE", KEYS_PINK_PURPLE, std::size(KEYS_PINK_PURPLE)},
            {"DARK_TURQUOISE", KEYS_DARK_TURQUOISE, std::size(KEYS_DARK_TURQUOISE)},
            {"DEEP_TURQUOISE", KEYS_DEEP_TURQUOISE, std::size(KEYS_DEEP_TURQUOISE)},
            {"OCEAN_TURQUOISE", KEYS_OCEAN_TURQUOISE, std::size(KEYS_OCEAN_TURQUOISE)},
            {"CYAN_TURQUOISE", KEYS_CYAN_TURQUOISE, std::size(KEYS_CYAN_TURQUOISE)},
            {"GREEN_TURQUOISE", KEYS_GREEN_TURQUOISE, std::size(KEYS_GREEN_TURQUOISE)},
            {"BRIGHT_TURQUOISE", KEYS_BRIGHT_TURQUOISE, std::size(KEYS_BRIGHT_TURQUOISE)},
            {"NEON_TURQUOISE", KEYS_NEON_TURQUOISE, std::size(KEYS_NEON_TURQUOISE)},
            {"ICE_TURQUOISE", KEYS_ICE_TURQUOISE, std::size(KEYS_ICE_TURQUOISE)},
            {"PETROL_TURQUOISE", KEYS_PETROL_TURQUOISE, std::size(KEYS_PETROL_TURQUOISE)},
            {"TURQUOISE_GLOW", KEYS_TURQUOISE_GLOW, std::size(KEYS_TURQUOISE_GLOW)},
            {"TURQUOISE_BLACK", KEYS_TURQUOISE_BLACK, std::size(KEYS_TURQUOISE_BLACK)},
        };
    }

    // Searches the rows from the top and returns the first match, so a second row with the same
    // name would not be reached. The result is the caller's own copy, and changing it leaves the
    // built-in ramp as it is.
    std::vector<SGradientKey> GetGradientByName(const std::string& name)
    {
        for (const SNamedGradient& gradient : NAMED_GRADIENTS)
        {
            // The end pointer is one past the last key: for FIRE that is KEYS_FIRE + 5, so five
            // keys are copied.
            if (EqualsNoCase(name, gradient.m_szName))
                return std::vector<SGradientKey>(gradient.m_pKeys, gradient.m_pKeys + gradient.m_uiCount);
        }
        // An unknown name gives an empty vector and no other signal, so callers must test for it
        // before reading the first key.
        return {};
    }

    // Builds a new list on each call from the same table the lookup uses, so the two cannot drift
    // apart.
    std::vector<std::string> GetGradientNames()
    {
        std::vector<std::string> names;
        for (const SNamedGradient& gradient : NAMED_GRADIENTS)
            names.emplace_back(gradient.m_szName);
        return names;
    }
}
