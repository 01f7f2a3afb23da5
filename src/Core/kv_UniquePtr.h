/*
 * Holds one raw pointer and deletes it when the holder is destroyed or given another object.
 * Copying is disabled and moving empties the source, so two holders do not end up deleting the
 * same object. Move assignment is built from Release and Reset.
 */
#pragma once

namespace Korvane
{
    // Sole owner of one object; deletes it (through its virtual destructor) when
    // replaced or destroyed.
    template <class T>
    class CUniquePtr
    {
    public:
        CUniquePtr() = default;
        explicit CUniquePtr(T* pObject) : m_pObject(pObject) {}
        ~CUniquePtr() { delete m_pObject; }

        CUniquePtr(const CUniquePtr&) = delete;
        CUniquePtr& operator=(const CUniquePtr&) = delete;
        CUniquePtr(CUniquePtr&& other) noexcept : m_pObject(other.m_pObject) { other.m_pObject = nullptr; }
        CUniquePtr& operator=(CUniquePtr&& other) noexcept
        {
            if (this != &other)
                Reset(other.Release());
            return *this;
        }

        // Deletes the held object unless it is the new one.
        void Reset(T* pObject = nullptr)
        {
            // Resetting to the pointer already held must do nothing, since deleting it would leave
            // m_pObject dangling.
            if (pObject == m_pObject)
                return;
            // The new pointer is in place before the old object's destructor runs.
            T* pOld = m_pObject;
            m_pObject = pObject;
            delete pOld;
        }

        // Gives up ownership without deleting: the caller must now delete the object.
        T* Release()
        {
            T* pObject = m_pObject;
            m_pObject = nullptr;
            return pObject;
        }

        T* Get() const { return m_pObject; }
        T* operator->() const { return m_pObject; }
        T& operator*() const { return *m_pObject; }
        explicit operator bool() const { return m_pObject != nullptr; }

    private:
        T* m_pObject = nullptr;
    };
}
