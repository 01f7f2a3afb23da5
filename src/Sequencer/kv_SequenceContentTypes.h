#pragma once

#include <string>

namespace Korvane
{
    class CAssetsManager;
    class CEngineNode;
    class CEntity;
    class CSequenceContent;

    // What a content factory is handed: the block's first CONTENT entity with
    // its NAME and TYPE, the block entity, and where names are looked up.
    struct SSequenceContentRead
    {
        const CEntity* m_pContent = nullptr;
        const CEntity* m_pBlock = nullptr;
        std::string m_strName;
        std::string m_strType;
        CEngineNode* m_pNode = nullptr;
        CAssetsManager* m_pAssetsManager = nullptr;
    };

    // Makes the content of one TYPE with its description record attached, or
    // null when it cannot be made.
    using FSequenceContentFactory = CSequenceContent* (*)(const SSequenceContentRead& read);

    // Every CONTENT TYPE a block may name, in the order the reader compares
    // them, each with the factory of its content. The null, sound,
    // nested-sequence, image, motion-blur and post-processing factories are
    // built in; the scene content code installs its own. Returns false for a
    // TYPE not in the table (compared ignoring case).
    bool SetSequenceContentFactory(const std::string& strType, FSequenceContentFactory pfnFactory);
    FSequenceContentFactory GetSequenceContentFactory(const std::string& strType);
    bool IsSequenceContentType(const std::string& strType);

    // The content the TYPE's factory makes; the null content (with a record of
    // the null kind named NAME) for a TYPE outside the table, a TYPE without a
    // factory yet, or a factory that made nothing.
    CSequenceContent* MakeSequenceContent(const SSequenceContentRead& read);
    // The content of a block without a CONTENT entity.
    CSequenceContent* MakeNullSequenceContent(const std::string& strName);
}
