#pragma once

#include <cstdint>
#include <string>

namespace Korvane
{
    class CTechniqueState;
    class CTechniqueStatePassState;
    class IVariable;

    // Everything that draws through a technique state and binds its own
    // animatable values to the state's variables by property name.
    class CTechniqueStateUser
    {
    public:
        CTechniqueStateUser() = default;
        virtual ~CTechniqueStateUser() = default;

        // Called when a different technique state is set; users bind here.
        virtual void OnTechniqueStateSet(CTechniqueState* pState);
        virtual void Reserved0() {}
        virtual int Reserved1() { return 0; }
        virtual void SetDefaults() {}
        // The user keeps the variable if it knows the property.
        virtual void BindVariable(const std::string& property, IVariable* pVariable);

        // Stores the state; calls OnTechniqueStateSet only when it changed.
        void SetTechniqueState(CTechniqueState* pState);
        CTechniqueState* GetTechniqueState() const { return m_pTechniqueState; }

        // Binds stages 0-5 of pass state 0 only. A state without pass states
        // binds nothing.
        void BindAllStages();
        // Offers every variable state of the stage with a PROPERTY, buffer by
        // buffer, to BindVariable. A stage outside 0-5 binds nothing.
        void BindStage(CTechniqueStatePassState& passState, int32_t iStage);

    protected:
        CTechniqueState* m_pTechniqueState = nullptr; // not owned
    };
}
