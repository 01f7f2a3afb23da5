#include "Content/kv_EngineSettings.h"

#include "Content/kv_PakReader.h"
#include "Content/kv_Script.h"
#include "Core/kv_String.h"

namespace Korvane
{
    namespace
    {
        constexpr const char* ENGINE_CATEGORY = "ENGINE";

        SEngineSettings ReadFirstEngineEntity(const CScript& script)
        {
            const CEntity* pEntity = script.GetEntity(ENGINE_CATEGORY);
            return pEntity != nullptr ? ReadEngineSettings(*pEntity) : SEngineSettings();
        }
    }

    SEngineSettings ReadEngineSettings(const CEntity& entity)
    {
        SEngineSettings settings;
        const std::string strContext = entity.GetPropertyValueAsString("CONTEXT");
        if (EqualsNoCase(strContext, "DEMO"))
            settings.m_iContextType = ENGINE_CONTEXT_DEMO;
        else if (EqualsNoCase(strContext, "GAME"))
            settings.m_iContextType = ENGINE_CONTEXT_GAME;
        if (entity.HasProperty("render_canvas_width"))
            settings.m_uiRenderCanvasWidth = entity.GetPropertyValueAsUInt("render_canvas_width");
        if (entity.HasProperty("render_canvas_height"))
            settings.m_uiRenderCanvasHeight = entity.GetPropertyValueAsUInt("render_canvas_height");
        return settings;
    }

    SEngineSettings LoadEngineSettingsFromPak(CPakReader* pReader, const std::string& strKey)
    {
        if (pReader == nullptr)
            return SEngineSettings();
        CScript script;
        script.LoadStream(pReader, pReader->GetOffset(strKey), pReader->GetSize(strKey));
        return ReadFirstEngineEntity(script);
    }

    SEngineSettings LoadEngineSettingsFromFile(const std::string& strPath)
    {
        CScript script;
        script.LoadFile(strPath);
        return ReadFirstEngineEntity(script);
    }
}
