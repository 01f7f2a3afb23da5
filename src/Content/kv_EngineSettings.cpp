#include "Content/kv_EngineSettings.h"

#include "Content/kv_PakReader.h"
#include "Content/kv_Script.h"
#include "Core/kv_Message.h"
#include "Core/kv_String.h"

namespace Korvane
{
    namespace
    {
        constexpr const char* ENGINE_CATEGORY = "ENGINE";

        // A canvas side of 0 makes no render target, and a negative one reads
        // as a huge unsigned value: both keep the default, with a message.
        uint32_t ReadCanvasSide(const CEntity& entity, const char* szKey, uint32_t uiDefault)
        {
            if (!entity.HasProperty(szKey))
                return uiDefault;
            const uint32_t uiValue = entity.GetPropertyValueAsUInt(szKey);
            if (uiValue == 0 || uiValue > SEngineSettings::MAX_CANVAS_SIDE)
            {
                SetLastMessage("Invalid %s: %s, using %u", szKey, entity.GetPropertyValueAsString(szKey).c_str(), uiDefault);
                return uiDefault;
            }
            return uiValue;
        }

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
        settings.m_uiRenderCanvasWidth = ReadCanvasSide(entity, "render_canvas_width", SEngineSettings::DEFAULT_CANVAS_WIDTH);
        settings.m_uiRenderCanvasHeight = ReadCanvasSide(entity, "render_canvas_height", SEngineSettings::DEFAULT_CANVAS_HEIGHT);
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
