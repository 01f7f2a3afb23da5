/*
 * Turns a time into a value by asking an envelope that the driver owns from the moment it is
 * handed over. Without an envelope the driver still answers, with 0.
 */
#include "Scene/kv_EnvelopeVariableDriver.h"

#include "Animation/kv_Envelope.h"

namespace Korvane
{
    CEnvelopeVariableDriver::CEnvelopeVariableDriver()
        : CVariableDriver1Param(VARIABLE_DRIVER_KIND_ENVELOPE)
    {
    }

    CEnvelopeVariableDriver::CEnvelopeVariableDriver(CEnvelope* pEnvelope)
        : CVariableDriver1Param(VARIABLE_DRIVER_KIND_ENVELOPE)
        , m_pEnvelope(pEnvelope)
    {
    }

    CEnvelopeVariableDriver::~CEnvelopeVariableDriver()
    {
        // Deleting needs the full class, which the header only declares; that is why the envelope
        // header is included here.
        delete m_pEnvelope;
    }

    void CEnvelopeVariableDriver::SetEnvelope(CEnvelope* pEnvelope)
    {
        // Setting the envelope already held must not delete it, as it stays in use.
        if (pEnvelope != m_pEnvelope)
            delete m_pEnvelope;
        m_pEnvelope = pEnvelope;
    }

    float CEnvelopeVariableDriver::Evaluate(double t)
    {
        return m_pEnvelope != nullptr ? m_pEnvelope->Evaluate(t) : 0.0f;
    }

    float CEnvelopeVariableDriver::GetMin() const
    {
        // An envelope without keys has no smallest value to ask for.
        if (m_pEnvelope == nullptr || m_pEnvelope->GetKeyCount() == 0)
            return 0.0f;
        return m_pEnvelope->GetMinValue();
    }

    float CEnvelopeVariableDriver::GetMax() const
    {
        if (m_pEnvelope == nullptr || m_pEnvelope->GetKeyCount() == 0)
            return 0.0f;
        return m_pEnvelope->GetMaxValue();
    }
}
