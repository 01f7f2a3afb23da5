#pragma once

// The matrix type lives with the rest of the math layer in Core; this name is kept for existing includes.
#include "Core/kv_Float4x4.h"
