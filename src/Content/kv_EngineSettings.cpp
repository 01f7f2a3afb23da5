/*
 * Fills the engine settings from the "ENGINE" entity of a script, which comes from a package entry
 * or a file. Both loaders parse into a temporary CScript and share the same reading code, so the
 * two sources give the same result for the same text. Defaults stand in wherever the entity or a
 * canvas key is absent.
 */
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

        // The side as written: a canvas the device cannot render (a side of 0, a negative one read as a huge
        // unsigned value, text) is refused by the engine at start-up, with a message that names it.
        uint32_t ReadCanvasSide(const CEntity& entity, const char* szKey, uint32_t uiDefault)
        {
            // Presence is tested first because the getter returns 99999 for an absent key, which
            // would pass for a canvas side instead of giving 1920 or 1080.
            return entity.HasProperty(szKey) ? entity.GetPropertyValueAsUInt(szKey) : uiDefault;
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
        // An absent CONTEXT yields the getter's error text, which matches neither name, so the
        // type stays ENGINE_CONTEXT_NONE.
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
        // The outcome of loading is not tested here: a script that ends up without the entity
        // leads to the defaults.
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
