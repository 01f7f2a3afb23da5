/*
 * Holds the keys of an animation curve: a type number, a time and a value, with curve parameters
 * added by derived classes. CEnvelope works through CKey pointers: the type number selects the
 * formula and the virtual getters supply its parameters, so no cast is needed. Type number and
 * class are separate, and nothing here checks that they agree.
 */
#pragma once

#include <cstdint>

namespace Korvane
{
    class CDumpWriter;

    // How the segment that ends in a key is interpolated.
    enum EKeyType : int
    {
        KEY_TYPE_UNKNOWN = -1,
        KEY_TYPE_HERMITE = 0,
        KEY_TYPE_TCB = 1,
        KEY_TYPE_BEZIER1 = 2,
        KEY_TYPE_BEZIER2 = 3,
        KEY_TYPE_LINEAR = 4,
        KEY_TYPE_STEPPED = 5,
    };

    // A value at a time on an envelope. Linear, stepped and unrecognised keys
    // are plain keys; the others add their curve parameters. The parameter
    // getters give 0 for a key that does not carry the parameter.
    class CKey
    {
    public:
        CKey() = default;
        CKey(int iType, double dTime, float fValue) : m_iType(iType), m_dTime(dTime), m_fValue(fValue) {}
        // Virtual because an envelope deletes its keys through CKey pointers.
        virtual ~CKey() = default;

        // A copy of the same class, parameters included.
        virtual CKey* Clone() const;
        // "Value = %f", then "Time = %f".
        virtual void Dump(CDumpWriter& writer) const;

        int GetType() const { return m_iType; }
        // Changes the number only, not the class: a plain CKey set to KEY_TYPE_HERMITE is
        // interpolated as Hermite with both tangents 0.
        void SetType(int iType) { m_iType = iType; }
        double GetTime() const { return m_dTime; }
        // An envelope does not notice this call. Set the time before AddKey, since the key order
        // and the cached first and last times are worked out there.
        void SetTime(double dTime) { m_dTime = dTime; }
        float GetValue() const { return m_fValue; }
        void SetValue(float fValue) { m_fValue = fValue; }

        virtual float GetIncomingTangent() const { return 0.0f; }
        virtual float GetOutgoingTangent() const { return 0.0f; }
        virtual float GetTension() const { return 0.0f; }
        virtual float GetContinuity() const { return 0.0f; }
        virtual float GetBias() const { return 0.0f; }

    protected:
        int m_iType = KEY_TYPE_UNKNOWN;
        double m_dTime = 0.0;
        float m_fValue = 0.0f;
    };

    // A key with an incoming and an outgoing tangent.
    class CKeyTangents : public CKey
    {
    public:
        explicit CKeyTangents(int iType) : CKey(iType, 0.0, 0.0f) {}

        float GetIncomingTangent() const override { return m_fIncomingTangent; }
        float GetOutgoingTangent() const override { return m_fOutgoingTangent; }
        void SetIncomingTangent(float fTangent) { m_fIncomingTangent = fTangent; }
        void SetOutgoingTangent(float fTangent) { m_fOutgoingTangent = fTangent; }

    protected:
        float m_fIncomingTangent = 0.0f;
        float m_fOutgoingTangent = 0.0f;
    };

    // A segment takes the outgoing tangent of its first key and the incoming tangent of its last,
    // so each key shapes the curve on both of its sides.
    class CKeyHermite : public CKeyTangents
    {
    public:
        CKeyHermite() : CKeyTangents(KEY_TYPE_HERMITE) {}
        // Each concrete class needs its own override; the inherited one would copy only the CKey
        // part and lose the tangents. The caller owns the copy.
        CKey* Clone() const override { return new CKeyHermite(*this); }
    };

    class CKeyBezier1 : public CKeyTangents
    {
    public:
        CKeyBezier1() : CKeyTangents(KEY_TYPE_BEZIER1) {}
        CKey* Clone() const override { return new CKeyBezier1(*this); }
    };

    class CKeyBezier2 : public CKeyTangents
    {
    public:
        CKeyBezier2() : CKeyTangents(KEY_TYPE_BEZIER2) {}
        CKey* Clone() const override { return new CKeyBezier2(*this); }

        // The weights are not virtual, so they can be read only through a CKeyBezier2, not through
        // a CKey pointer.
        float GetWeightIn() const { return m_fWeightIn; }
        float GetWeightOut() const { return m_fWeightOut; }
        void SetWeightIn(float fWeight) { m_fWeightIn = fWeight; }
        void SetWeightOut(float fWeight) { m_fWeightOut = fWeight; }

    protected:
        float m_fWeightIn = 0.0f;
        float m_fWeightOut = 0.0f;
    };

    // CEnvelope reads these three parameters from the key that starts the segment, while the type
    // comes from the key that ends it. A TCB segment that starts at a plain key thus runs with all
    // three at 0.
    class CKeyTCB : public CKey
    {
    public:
        CKeyTCB() : CKey(KEY_TYPE_TCB, 0.0, 0.0f) {}
        CKey* Clone() const override { return new CKeyTCB(*this); }

        float GetTension() const override { return m_fTension; }
        float GetContinuity() const override { return m_fContinuity; }
        float GetBias() const override { return m_fBias; }
        void SetTension(float fTension) { m_fTension = fTension; }
        void SetContinuity(float fContinuity) { m_fContinuity = fContinuity; }
        void SetBias(float fBias) { m_fBias = fBias; }

    protected:
        float m_fTension = 0.0f;
        float m_fContinuity = 0.0f;
        float m_fBias = 0.0f;
    };
}
