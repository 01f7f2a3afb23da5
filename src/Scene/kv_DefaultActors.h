#pragma once

namespace Korvane
{
    class CEngineNode;
    struct SDefaultActorDesc;

    // Makes one default actor into the node through the engine: the object
    // from the default description, its camera or light component, and the
    // component's asset (named like the object) from the graphics asset
    // factory, filed in the node. Does nothing without an engine.
    void CreateDefaultActor(CEngineNode& node, const SDefaultActorDesc& actor);
}
