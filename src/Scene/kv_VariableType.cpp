/*
 * Answers keyword and size questions about value types from one table, so that a new type needs
 * its row in one place.
 */
#include "Scene/kv_VariableType.h"

#include "Core/kv_String.h"

namespace Korvane
{
    namespace
    {
        struct SVariableTypeRow
        {
            const char* szKeyword;
            int iType;
            uint32_t uiBytes;
        };

        // INT and INTEGER are two spellings of one type. Rows that share a type must also share
        // the size, since the size look-up stops at the first match.
        constexpr SVariableTypeRow VARIABLE_TYPES[] = {
            {"FLOAT", VARIABLE_TYPE_FLOAT, 4},
            {"FLOAT2", VARIABLE_TYPE_FLOAT2, 8},
            {"FLOAT3", VARIABLE_TYPE_FLOAT3, 12},
            {"FLOAT4", VARIABLE_TYPE_FLOAT4, 16},
            {"FLOAT4X4", VARIABLE_TYPE_FLOAT4X4, 64},
            {"INT", VARIABLE_TYPE_INTEGER, 4},
            {"INTEGER", VARIABLE_TYPE_INTEGER, 4},
        };
    }

    int ParseVariableType(const std::string& keyword)
    {
        for (const SVariableTypeRow& row : VARIABLE_TYPES)
            if (EqualsNoCase(keyword, row.szKeyword))
                return row.iType;
        return VARIABLE_TYPE_NONE;
    }

    uint32_t GetVariableTypeSize(int iType)
    {
        for (const SVariableTypeRow& row : VARIABLE_TYPES)
            if (row.iType == iType)
                return row.uiBytes;
        return 0;
    }
}
