#pragma once

#include <string>
#include <vector>

namespace Korvane
{
    class CEntity;
    class CPakReader;

    // What the opus script ("OPUS" entity) sets.
    struct SOpusDescription
    {
        std::string m_strName;
        std::string m_strStartupScene;
        std::vector<std::string> m_Scenes; // in script order
    };

    // STARTUP_SCENE is read without a presence test, so its absence leaves
    // the getter's error text.
    void ReadOpusDescription(const CEntity& entity, SOpusDescription& desc);
    // A script without an "OPUS" entity leaves the description unchanged.
    bool LoadOpusDescFromPak(CPakReader* pReader, const std::string& strKey, SOpusDescription* pDesc);
    bool LoadOpusDescFromFile(const std::string& strPath, SOpusDescription* pDesc);
}
