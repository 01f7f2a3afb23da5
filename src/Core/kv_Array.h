#pragma once

#include "Core/kv_Assert.h"

#include <cstdint>
#include <vector>

namespace Korvane
{
    // Value array; used for name lists (tree-node children, graph-node inputs).
    template <class T>
    class CArray
    {
    public:
        void Add(const T& value) { m_Array.push_back(value); }
        uint32_t GetCount() const { return static_cast<uint32_t>(m_Array.size()); }

        // A copy of the element; out of range reports and gives a default value.
        T Get(uint32_t index) const
        {
            KV_ASSERT(index < m_Array.size());
            if (index >= m_Array.size())
                return T();
            return m_Array[index];
        }

        void Clear() { m_Array.clear(); }

        std::vector<T> m_Array;
    };
}
