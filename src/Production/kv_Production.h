#pragma once

namespace Korvane
{
    class COpus;
    class COpusRuntime;

    // Makes the production and its runtime, starts the production and then
    // the runtime, and returns the production. A production that exists
    // already is returned as it is.
    COpus* CreateOpus();
    // Stops the runtime, shuts the production down and deletes both.
    void DestroyOpus();

    // Null outside CreateOpus .. DestroyOpus.
    COpus* GetProduction();
    COpusRuntime* GetOpusRuntime();

    // The runtime's frame hooks; nothing without a runtime.
    void UpdateOpusRuntime();
    void RenderOpusRuntime();

    // Puts the readers of the kinds the production is made of in their slots.
    void RegisterProductionReaders();
}
