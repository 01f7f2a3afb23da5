#pragma once

#include <cstdint>
#include <string>

namespace Korvane
{
    // Value types of variables, shader variables and events-graph declarations.
    enum EVariableType : int
    {
        VARIABLE_TYPE_NONE = 0,
        VARIABLE_TYPE_FLOAT = 1,
        VARIABLE_TYPE_FLOAT2 = 2,
        VARIABLE_TYPE_FLOAT3 = 3,
        VARIABLE_TYPE_FLOAT4 = 4,
        VARIABLE_TYPE_FLOAT4X4 = 5,
        VARIABLE_TYPE_INTEGER = 6,
    };

    // "FLOAT", "FLOAT2", "FLOAT3", "FLOAT4", "FLOAT4X4", "INT" or "INTEGER",
    // ignoring case; anything else gives VARIABLE_TYPE_NONE.
    int ParseVariableType(const std::string& keyword);
    // Bytes of a value of the type; 0 for a code outside the table.
    uint32_t GetVariableTypeSize(int iType);
}
