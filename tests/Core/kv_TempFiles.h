#pragma once

// Temp paths and byte builders for the Core tests: KorvaneTest::CTempPath,
// KorvaneTest::U32 and KorvaneTest::U64.
#include "support/kv_TestFiles.h"
