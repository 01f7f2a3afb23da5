#pragma once

#include <cstdint>
#include <string>

namespace Korvane
{
    class CEngineNode;
    class CPakReader;
    class CScript;
    struct SContentDesc;

    // Every asset script of a node is read by one interpreter: it walks the
    // script's top-level entities by category in a fixed order (not in file
    // order) and hands each to the reader of its kind; what comes back is filed
    // in the node's asset manager.
    void RunAssetScriptFile(const std::string& strPath, CEngineNode* pNode);
    void RunAssetScriptFileDesc(const std::string& strPath, SContentDesc* pDesc, CEngineNode* pNode);
    // The package forms read the entry the caller has already sought; the
    // script keeps an empty file name.
    void RunAssetScriptPak(CPakReader* pPakReader, CEngineNode* pNode, uint64_t ullOffset, uint64_t ullSize);
    void RunAssetScriptPakDesc(CPakReader* pPakReader, SContentDesc* pDesc, CEngineNode* pNode, uint64_t ullOffset,
                               uint64_t ullSize);

    void InterpretAssetScript(CScript& script, SContentDesc* pDesc, CEngineNode* pNode, CPakReader* pPakReader);

    // Reads a node's "Objects3D.script" (package key or loose path) and loads
    // every object script its first "objects3D" entity names. A script without
    // that entity loads no objects.
    void LoadObjects3DScript(const std::string& strPathOrKey, CEngineNode* pNode, CPakReader* pPakReader);

    // Where the object scripts named by an "objects3D" entity of the given
    // script lie: the script's folder without its last component, then
    // "Objects3D\". Empty when the script has no file name to start from.
    std::string GetObjects3DFolder(const CScript& script);
}
