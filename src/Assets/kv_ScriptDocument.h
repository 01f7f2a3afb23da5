#pragma once

#include <string>

#include "Content/kv_Script.h"

namespace Korvane
{
    class CEntity;
    class CPakReader;

    // The folder part of the script's file name, each component followed by a
    // backslash; empty for a script without a file name.
    std::string GetScriptFolder(const CScript& script);

    // Reads a script from the package entry of the key when a package reader is
    // given (the script's file name becomes the key), else from the loose file.
    // A missing key or file leaves the script empty.
    void OpenScript(CPakReader* pPakReader, const std::string& strKey, CScript& script, const std::string& strPath);

    // A script kept together with its folder and its first entity of the asked
    // category, for readers that need the folder or hold on to the entity.
    struct SScriptDocument
    {
        // The package form leaves the script's file name unset, so its folder is
        // empty. Both return m_pRoot, null when the category is absent.
        CEntity* LoadFromPak(CPakReader* pPakReader, const std::string& strKey, const std::string& strCategory);
        CEntity* LoadFromFile(const std::string& strPath, const std::string& strCategory);

        CScript m_Script;
        std::string m_strFolder;
        CEntity* m_pRoot = nullptr;
    };
}
