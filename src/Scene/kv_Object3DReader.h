#pragma once

#include <string>

namespace Korvane
{
    class CAssetsManager;
    class CEntity;
    class CNamed;
    class CObject3D;
    class CPakReader;
    struct SAssetReadContext;

    // Reads the script (from the package when a reader is given, else the loose
    // file) and builds the object of its first "object3D" entity; null, making
    // nothing, when there is none.
    CObject3D* LoadObject3D(const std::string& strPathOrKey, CAssetsManager* pAssets, CPakReader* pPakReader);

    // One object with its transform and components, created into the actors
    // of the node that owns the asset manager (null when the manager belongs
    // to no node). Components of an unknown TYPE build nothing.
    CObject3D* ReadObject3D(const CEntity& entity, CAssetsManager* pAssets);

    // The "OBJECT3D" slot of the asset readers.
    CNamed* ReadObject3DAsset(const SAssetReadContext& context);
    void RegisterObject3DReader();
}
