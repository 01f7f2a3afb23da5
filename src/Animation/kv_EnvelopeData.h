#pragma once

#include "Core/kv_ArrayPtr.h"

#include <string>

namespace Korvane
{
    // Description of one key as an animation script gives it; readers derive
    // the records of the key types that carry parameters.
    struct SKeyData
    {
        SKeyData() = default;
        SKeyData(int iType, double dTime, float fValue) : m_iType(iType), m_dTime(dTime), m_fValue(fValue) {}
        virtual ~SKeyData() = default;

        int m_iType = -1;
        double m_dTime = 0.0;
        float m_fValue = 0.0f;
    };

    // Hermite and Bezier1 keys.
    struct SKeyDataTangents : SKeyData
    {
        explicit SKeyDataTangents(int iType) : SKeyData(iType, 0.0, 0.0f) {}

        float m_fIncomingTangent = 0.0f;
        float m_fOutgoingTangent = 0.0f;
    };

    struct SKeyDataBezier2 : SKeyDataTangents
    {
        SKeyDataBezier2() : SKeyDataTangents(3) {}

        float m_fWeightIn = 0.0f;
        float m_fWeightOut = 0.0f;
    };

    struct SKeyDataTCB : SKeyData
    {
        SKeyDataTCB() : SKeyData(1, 0.0, 0.0f) {}

        float m_fTension = 0.0f;
        float m_fContinuity = 0.0f;
        float m_fBias = 0.0f;
    };

    // Description of an envelope: its behaviours and its keys (owned).
    struct SEnvelopeData
    {
        SEnvelopeData() = default;
        ~SEnvelopeData() { m_Keys.DeleteAll(); }
        SEnvelopeData(const SEnvelopeData&) = delete;
        SEnvelopeData& operator=(const SEnvelopeData&) = delete;

        std::string m_Name;
        int m_iPreBehaviour = -1;
        int m_iPostBehaviour = -1;
        int m_iReserved = -1;
        CArrayPtr<SKeyData> m_Keys;
    };
}
