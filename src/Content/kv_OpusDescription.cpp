/*
 * Fills a SOpusDescription from an "OPUS" entity of a script, read either from a package entry or
 * from a file. Both loaders parse into a local CScript that deletes its entities on return, so the
 * description receives its strings before that.
 */
#include "Content/kv_OpusDescription.h"

#include "Content/kv_PakReader.h"
#include "Content/kv_Script.h"
#include "Core/kv_String.h"

namespace Korvane
{
    namespace
    {
        constexpr const char* OPUS_CATEGORY = "OPUS";

        bool ReadFirstOpusEntity(const CScript& script, SOpusDescription* pDesc)
        {
            const CEntity* pEntity = script.GetEntity(OPUS_CATEGORY);
            if (pEntity == nullptr || pDesc == nullptr)
                return false;
            ReadOpusDescription(*pEntity, *pDesc);
            return true;
        }
    }

    void ReadOpusDescription(const CEntity& entity, SOpusDescription& desc)
    {
        desc.m_strName = entity.GetName();
        desc.m_strStartupScene = entity.GetPropertyValueAsString("STARTUP_SCENE");
        // Walks all properties because SCENE may occur more than once. Values are appended, so
        // scenes already in the description stay in front.
        for (int i = 0; i < entity.GetPropertyCount(); ++i)
        {
            const CProperty* pProperty = entity.GetProperty(i);
            if (EqualsNoCase(pProperty->GetName(), "SCENE"))
                desc.m_Scenes.push_back(pProperty->GetValue());
        }
    }

    bool LoadOpusDescFromPak(CPakReader* pReader, const std::string& strKey, SOpusDescription* pDesc)
    {
        if (pReader == nullptr)
            return false;
        CScript script;
        // An absent key gives offset 0 and size 0, an empty range that yields no entity, so the
        // result is false.
        script.LoadStream(pReader, pReader->GetOffset(strKey), pReader->GetSize(strKey));
        return ReadFirstOpusEntity(script, pDesc);
    }

    bool LoadOpusDescFromFile(const std::string& strPath, SOpusDescription* pDesc)
    {
        CScript script;
        script.LoadFile(strPath);
        return ReadFirstOpusEntity(script, pDesc);
    }
}
