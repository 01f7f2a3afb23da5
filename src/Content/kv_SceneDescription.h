#pragma once

#include <string>

namespace Korvane
{
    class CEntity;
    class CPakReader;
    struct SContentDesc;

    // Sets the description's name and, when STARTUP_SEQUENCE is present, its
    // start-up sequence name (otherwise that keeps its value).
    void ReadSceneDescription(const CEntity& entity, SContentDesc& desc);
    // A script without a "SCENE" entity leaves the description unchanged.
    bool LoadSceneDescFromPak(CPakReader* pReader, const std::string& strKey, SContentDesc* pDesc);
    bool LoadSceneDescFromFile(const std::string& strPath, SContentDesc* pDesc);
}
