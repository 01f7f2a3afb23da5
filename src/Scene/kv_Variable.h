/*
 * Stores named values of one to sixteen components behind one interface. Code that does not know
 * the type reads the bytes through GetValuePtr and GetByteSize, while the concrete classes add
 * typed SetValue and GetValue on the same array. Each component also has a slot for a driver. The
 * template stores and deletes drivers but does not evaluate them, so a driver's output reaches the
 * value when a caller writes it there.
 */
#pragma once

#include "Assets/kv_Asset.h"
#include "Content/kv_Floats.h"
#include "Core/kv_Named.h"
#include "Core/kv_Float4x4.h"
#include "Core/kv_Vector3.h"
#include "Scene/kv_ProgramElement.h"
#include "Scene/kv_VariableDriver.h"
#include "Scene/kv_VariableType.h"

#include <cstdint>
#include <string>

namespace Korvane
{
    class CDumpWriter;

    // A named, typed value; shader constants copy its bytes from GetValuePtr.
    class IVariable : public CNamed
    {
    public:
        IVariable() = default;
        ~IVariable() override = default;

        virtual uint32_t GetComponentCount() const = 0;
        virtual void SetType(int iType) = 0;
        virtual int GetType() const = 0;
        virtual uint32_t GetByteSize() const = 0;
        // Points at the components themselves, so a write through it changes the variable at once;
        // the pointer must not outlive the variable.
        virtual void* GetValuePtr() = 0;
        virtual const void* GetValuePtr() const = 0;
    };

    // N components of T with one driver slot per component. The variable owns
    // its drivers. A copy never shares them: it starts with empty driver slots,
    // and an assignment keeps the target's own drivers.
    template <class T, uint32_t N>
    class CVariable : public IVariable, public CProgramElement
    {
    public:
        static constexpr uint32_t COMPONENT_COUNT = N;

        // The code is stored as given; each concrete class below passes the one that matches its T
        // and N.
        explicit CVariable(int iType) : CProgramElement(ASSET_KIND_VARIABLE), m_iType(iType) {}

        // The driver slots keep their null initializers here, because a driver held by two
        // variables would be deleted by both destructors.
        CVariable(const CVariable& other)
            : IVariable(other)
            , CProgramElement(other)
            , m_ValueText(other.m_ValueText)
            , m_SecondText(other.m_SecondText)
            , m_iType(other.m_iType)
        {
            for (uint32_t i = 0; i < N; ++i)
                m_Value[i] = other.m_Value[i];
        }

        // Moving hands the drivers over.
        CVariable(CVariable&& other) noexcept : CVariable(static_cast<const CVariable&>(other))
        {
            for (uint32_t i = 0; i < N; ++i)
            {
                // The delegated copy constructor has left these slots null, so nothing is lost by
                // overwriting them. Clearing the source slot keeps its destructor from deleting a
                // driver that now belongs here.
                m_pDrivers[i] = other.m_pDrivers[i];
                other.m_pDrivers[i] = nullptr;
            }
        }

        CVariable& operator=(const CVariable& other)
        {
            if (this == &other)
                return *this;
            IVariable::SetName(other.IVariable::GetName());
            CopyProgramElement(other);
            for (uint32_t i = 0; i < N; ++i)
                m_Value[i] = other.m_Value[i];
            m_ValueText = other.m_ValueText;
            m_SecondText = other.m_SecondText;
            m_iType = other.m_iType;
            return *this;
        }

        ~CVariable() override
        {
            // Taken by reference, so that the slot itself is cleared and not a copy of the
            // pointer.
            for (CVariableDriver*& pDriver : m_pDrivers)
            {
                delete pDriver;
                pDriver = nullptr;
            }
        }

        // The variable's name is kept in its asset part too, so that look-ups by
        // asset name find it.
        const std::string& GetName() const { return IVariable::GetName(); }
        // Both bases carry a name, so each is set by its own qualified call; setting just one
        // would let the two names drift apart.
        void SetName(const std::string& name)
        {
            IVariable::SetName(name);
            CAsset::SetName(name);
        }
        void SetName(const char* szName)
        {
            IVariable::SetName(szName);
            CAsset::SetName(szName);
        }
        bool HasName(const char* szName) const { return IVariable::HasName(szName); }

        void Dump(CDumpWriter& writer) const override { IVariable::Dump(writer); }

        uint32_t GetComponentCount() const override { return N; }
        // Changes the code alone: the component count, the storage and the byte size still follow
        // from T and N.
        void SetType(int iType) override { m_iType = iType; }
        int GetType() const override { return m_iType; }
        // Size of the components without names or drivers, such as 12 for three 4-byte floats.
        uint32_t GetByteSize() const override { return static_cast<uint32_t>(sizeof(T) * N); }
        void* GetValuePtr() override { return m_Value; }
        const void* GetValuePtr() const override { return m_Value; }

        // Component access for animation bindings; an index past N reads 0 and
        // writes nothing.
        T GetComponent(uint32_t i) const { return i < N ? m_Value[i] : T(); }
        void SetComponent(uint32_t i, T value)
        {
            if (i < N)
                m_Value[i] = value;
        }

        // Null means either an empty slot or an index past the last component.
        CVariableDriver* GetDriver(uint32_t i) const { return i < N ? m_pDrivers[i] : nullptr; }
        // Takes ownership and deletes the driver the slot held before.
        void SetDriver(uint32_t i, CVariableDriver* pDriver)
        {
            if (i >= N)
            {
                // Ownership passed with the call, so a driver that finds no slot is deleted here
                // and does not leak; the caller must not use it afterwards.
                delete pDriver;
                return;
            }
            // Setting the driver that the slot already holds must not delete it. Passing null
            // deletes the old driver and leaves the slot empty.
            if (m_pDrivers[i] != pDriver)
                delete m_pDrivers[i];
            m_pDrivers[i] = pDriver;
        }

        // The VALUE text of an events-graph declaration that is not a number.
        const std::string& GetValueText() const { return m_ValueText; }
        void SetValueText(const std::string& text) { m_ValueText = text; }
        const std::string& GetSecondText() const { return m_SecondText; }
        void SetSecondText(const std::string& text) { m_SecondText = text; }

    protected:
        // The empty braces zero the components, so a variable that was given no value reads 0.
        T m_Value[N] = {};
        // One slot per component, null when no driver is attached. A driver must sit in one slot
        // only, since the destructor deletes each slot separately.
        CVariableDriver* m_pDrivers[N] = {};
        std::string m_ValueText;
        std::string m_SecondText;
        int m_iType;
    };

    class CVariableFloat : public CVariable<float, 1>
    {
    public:
        CVariableFloat() : CVariable(VARIABLE_TYPE_FLOAT) {}
        // Explicit, so that a bare float is not silently turned into a variable.
        explicit CVariableFloat(float fValue) : CVariable(VARIABLE_TYPE_FLOAT) { m_Value[0] = fValue; }

        void SetValue(float fValue) { m_Value[0] = fValue; }
        float GetValue() const { return m_Value[0]; }
    };

    class CVariableFloat2 : public CVariable<float, 2>
    {
    public:
        CVariableFloat2() : CVariable(VARIABLE_TYPE_FLOAT2) {}

        void SetValue(const SFloat2& value)
        {
            m_Value[0] = value.x;
            m_Value[1] = value.y;
        }
        SFloat2 GetValue() const { return {m_Value[0], m_Value[1]}; }
    };

    // The components x, y and z sit at indices 0, 1 and 2, the order on which the getters of
    // CTransform rely.
    class CVariableFloat3 : public CVariable<float, 3>
    {
    public:
        CVariableFloat3() : CVariable(VARIABLE_TYPE_FLOAT3) {}
        CVariableFloat3(float x, float y, float z) : CVariable(VARIABLE_TYPE_FLOAT3) { SetValue(x, y, z); }

        // Forwards to the three-float form, so that the component order is written down in one
        // place.
        void SetValue(const CVector3<float>& value) { SetValue(value.x, value.y, value.z); }
        void SetValue(float x, float y, float z)
        {
            m_Value[0] = x;
            m_Value[1] = y;
            m_Value[2] = z;
        }
        // The other's value only.
        void CopyValue(const CVariableFloat3& other) { SetValue(other.GetValue()); }
        CVector3<float> GetValue() const { return {m_Value[0], m_Value[1], m_Value[2]}; }
        void GetValue(CVector3<float>& value) const { value = GetValue(); }
    };

    class CVariableFloat4 : public CVariable<float, 4>
    {
    public:
        CVariableFloat4() : CVariable(VARIABLE_TYPE_FLOAT4) {}

        void SetValue(float x, float y, float z, float w)
        {
            m_Value[0] = x;
            m_Value[1] = y;
            m_Value[2] = z;
            m_Value[3] = w;
        }
        void SetValue(const SFloat4& value) { SetValue(value.x, value.y, value.z, value.w); }
        SFloat4 GetValue() const { return {m_Value[0], m_Value[1], m_Value[2], m_Value[3]}; }
    };

    // Starts as the identity matrix.
    class CVariableFloat4x4 : public CVariable<float, 16>
    {
    public:
        CVariableFloat4x4();

        // 16 floats, row after row.
        void SetValue(const float* pValues);
        void SetValue(const SFloat4x4& value);
        SFloat4x4 GetValue() const;
    };

    // An int variable can have the same byte size as a float one but encodes its bits differently,
    // so readers of the raw bytes must go by GetType and not by the size.
    class CVariableInteger : public CVariable<int, 1>
    {
    public:
        CVariableInteger() : CVariable(VARIABLE_TYPE_INTEGER) {}
        explicit CVariableInteger(int iValue) : CVariable(VARIABLE_TYPE_INTEGER) { m_Value[0] = iValue; }

        void SetValue(int iValue) { m_Value[0] = iValue; }
        int GetValue() const { return m_Value[0]; }
    };
}
