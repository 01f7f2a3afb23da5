#pragma once

// printf-style checking for the engine's formatting functions. MinGW builds use
// the C99 stdio of the runtime, so the GNU flavour applies in both targets.
#if defined(__GNUC__)
#define KV_PRINTF_FORMAT(formatIndex, firstArg) __attribute__((format(gnu_printf, formatIndex, firstArg)))
#else
#define KV_PRINTF_FORMAT(formatIndex, firstArg)
#endif
