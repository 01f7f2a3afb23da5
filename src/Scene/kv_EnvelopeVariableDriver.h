#pragma once

#include "Scene/kv_VariableDriver.h"

namespace Korvane
{
    class CEnvelope;

    // Evaluates an envelope it owns; 0 without one.
    class CEnvelopeVariableDriver : public CVariableDriver1Param
    {
    public:
        CEnvelopeVariableDriver();
        explicit CEnvelopeVariableDriver(CEnvelope* pEnvelope);
        ~CEnvelopeVariableDriver() override;

        using CVariableDriver1Param::Evaluate;
        float Evaluate(double t) override;
        // The smallest and largest key values; 0 without an envelope or keys.
        float GetMin() const override;
        float GetMax() const override;

        CEnvelope* GetEnvelope() const { return m_pEnvelope; }
        // Takes ownership and deletes the envelope held before.
        void SetEnvelope(CEnvelope* pEnvelope);

    private:
        CEnvelope* m_pEnvelope = nullptr;
    };
}
