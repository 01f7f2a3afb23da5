#pragma once

#include "Core/kv_Assert.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace Korvane
{
    // Block (re)allocation used by every CArrayPtr. Tests replace it to make
    // growth fail; nothing else should touch it.
    using ArrayPtrReallocFunction = void* (*)(void* pBlock, std::size_t uiBytes);
    inline void* DefaultArrayPtrRealloc(void* pBlock, std::size_t uiBytes) { return std::realloc(pBlock, uiBytes); }
    inline ArrayPtrReallocFunction g_pfnArrayPtrRealloc = &DefaultArrayPtrRealloc;

    // The engine's list of object pointers. It owns its items only by
    // convention: the destructor frees the block and never deletes an item;
    // owners call DeleteAll. Starts with 15 slots and grows by 150.
    template <class T>
    class CArrayPtr
    {
    public:
        static constexpr uint32_t INITIAL_CAPACITY = 15;
        static constexpr uint32_t GROWTH = 150;

        CArrayPtr() { SetCapacity(INITIAL_CAPACITY); }
        virtual ~CArrayPtr() { std::free(m_ppItems); }

        CArrayPtr(const CArrayPtr&) = delete;
        CArrayPtr& operator=(const CArrayPtr&) = delete;

        // n = 0 frees the block. Otherwise the block is resized to n slots; new
        // slots are null and the count is clamped to n (items beyond are dropped,
        // not deleted). When the block cannot be had nothing changes.
        bool SetCapacity(uint32_t n)
        {
            if (n == 0)
            {
                std::free(m_ppItems);
                m_ppItems = nullptr;
                m_uiCapacity = 0;
                m_uiCount = 0;
                return true;
            }
            T** ppNewArray = static_cast<T**>(g_pfnArrayPtrRealloc(m_ppItems, sizeof(T*) * static_cast<std::size_t>(n)));
            KV_ASSERT(ppNewArray != nullptr);
            if (ppNewArray == nullptr)
                return false;
            for (uint32_t i = m_uiCapacity; i < n; ++i)
                ppNewArray[i] = nullptr;
            m_ppItems = ppNewArray;
            m_uiCapacity = n;
            if (m_uiCount > n)
                m_uiCount = n;
            return true;
        }

        // Null items are stored like any other. When the array is full and cannot
        // grow, the item is not stored (the caller keeps it).
        void Add(T* pItem)
        {
            if (m_uiCount >= m_uiCapacity)
            {
                const bool bCanGrow = m_uiCapacity <= UINT32_MAX - GROWTH;
                if (!bCanGrow || !SetCapacity(m_uiCapacity + GROWTH))
                    return;
            }
            m_ppItems[m_uiCount++] = pItem;
        }

        // Direct access, no bounds check: callers stay below GetCount().
        T* Get(uint32_t i) const { return m_ppItems[i]; }
        T*& operator[](uint32_t i) { return m_ppItems[i]; }
        T* operator[](uint32_t i) const { return m_ppItems[i]; }

        uint32_t GetCount() const { return m_uiCount; }
        uint32_t GetSize() const { return m_uiCount; }
        uint32_t GetCapacity() const { return m_uiCapacity; }
        bool IsEmpty() const { return m_uiCount == 0; }

        bool Contains(const T* pItem) const
        {
            for (uint32_t i = 0; i < m_uiCount; ++i)
                if (m_ppItems[i] == pItem)
                    return true;
            return false;
        }

        // Deletes every non-null item below the count; the block is kept.
        void DeleteAll()
        {
            for (uint32_t i = 0; i < m_uiCount; ++i)
            {
                if (m_ppItems[i] != nullptr)
                {
                    delete m_ppItems[i];
                    m_ppItems[i] = nullptr;
                }
            }
            m_uiCount = 0;
        }

        void DeleteAllAndFree()
        {
            DeleteAll();
            SetCapacity(0);
        }

        // Takes item i out (not deleted); later items move down one slot.
        void RemoveAt(uint32_t i)
        {
            if (i >= m_uiCount)
                return;
            for (uint32_t j = i + 1; j < m_uiCount; ++j)
                m_ppItems[j - 1] = m_ppItems[j];
            m_ppItems[--m_uiCount] = nullptr;
        }

        // Forgets the items without deleting them.
        void Clear() { m_uiCount = 0; }

        T** begin() { return m_ppItems; }
        T** end() { return m_ppItems + m_uiCount; }
        T* const* begin() const { return m_ppItems; }
        T* const* end() const { return m_ppItems + m_uiCount; }

    private:
        uint32_t m_uiCount = 0;
        uint32_t m_uiCapacity = 0;
        T** m_ppItems = nullptr;
        uint8_t m_ucFlag = 0;
    };
}
