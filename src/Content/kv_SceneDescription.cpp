/*
 * Fills a SContentDesc from a "SCENE" entity of a script, read either from a package entry or from
 * a file. Both loaders parse into a local CScript and share one helper, which returns false when
 * the entity or the description is missing.
 */
#include "Content/kv_SceneDescription.h"

#include "Assets/kv_ContentDesc.h"
#include "Content/kv_PakReader.h"
#include "Content/kv_Script.h"

namespace Korvane
{
    namespace
    {
        constexpr const char* SCENE_CATEGORY = "SCENE";

        bool ReadFirstSceneEntity(const CScript& script, SContentDesc* pDesc)
        {
            const CEntity* pEntity = script.GetEntity(SCENE_CATEGORY);
            if (pEntity == nullptr || pDesc == nullptr)
                return false;
            ReadSceneDescription(*pEntity, *pDesc);
            return true;
        }
    }

    void ReadSceneDescription(const CEntity& entity, SContentDesc& desc)
    {
        desc.m_strName = entity.GetName();
        // The presence test keeps the getter's error text for an absent property out of the
        // description.
        if (entity.HasProperty("STARTUP_SEQUENCE"))
            desc.m_strStartupSequence = entity.GetPropertyValueAsString("STARTUP_SEQUENCE");
    }

    bool LoadSceneDescFromPak(CPakReader* pReader, const std::string& strKey, SContentDesc* pDesc)
    {
        if (pReader == nullptr)
            return false;
        CScript script;
        script.LoadStream(pReader, pReader->GetOffset(strKey), pReader->GetSize(strKey));
        return ReadFirstSceneEntity(script, pDesc);
    }

    bool LoadSceneDescFromFile(const std::string& strPath, SContentDesc* pDesc)
    {
        CScript script;
        // The result is not needed: a file that cannot be opened leaves the script empty, so the
        // lookup below returns false.
        script.LoadFile(strPath);
        return ReadFirstSceneEntity(script, pDesc);
    }
}
