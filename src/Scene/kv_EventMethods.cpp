/*
 * Turns script entities into event methods and carries out several of them. ReadMethod picks the
 * function name, CreateMethod finds it in a table and makes the object, and ReadMethod then fills
 * in what the entity refers to. FileMethod gives the result to an assets manager under the
 * entity's name. When Invoke runs later, it returns null for a method without a value, or a
 * pointer to the result the method holds.
 */
#include "Scene/kv_EventMethods.h"

#include "Animation/kv_Animation.h"
#include "Animation/kv_Envelope.h"
#include "Assets/kv_AssetsManager.h"
#include "Audio/kv_Sound.h"
#include "Content/kv_Entity.h"
#include "Core/kv_String.h"
#include "Scene/kv_Scene.h"
#include "Sequencer/kv_Opus.h"

namespace Korvane
{
    CSetBackgroundImage::CSetBackgroundImage() : CFunctionVoid(METHOD_KIND_SET_BACKGROUND_IMAGE)
    {
        SetName("SetBackgroundImage");
    }

    CVariableFloat* CSetBackgroundImage::Invoke()
    {
        static_cast<void>(GetCurrentScene());
        return nullptr;
    }

    CSetBackgroundColor::CSetBackgroundColor() : CFunctionVoid(METHOD_KIND_SET_BACKGROUND_COLOR)
    {
        SetName("SetBackgroundColor");
    }

    CVariableFloat* CSetBackgroundColor::Invoke()
    {
        // Between scenes, or before the first, there is no scene to colour.
        if (CScene* pScene = GetCurrentScene())
            pScene->SetBackgroundColor(m_Color.ToRGB());
        return nullptr;
    }

    CPlaySound::CPlaySound() : CFunctionVoid(METHOD_KIND_PLAY_SOUND)
    {
        SetName("PlaySound");
    }

    CVariableFloat* CPlaySound::Invoke()
    {
        // The sound is optional: without one the call does nothing and still returns normally.
        if (m_pSound != nullptr)
            m_pSound->Play();
        return nullptr;
    }

    CStopSound::CStopSound() : CFunctionVoid(METHOD_KIND_STOP_SOUND)
    {
        SetName("StopSound");
    }

    CVariableFloat* CStopSound::Invoke()
    {
        if (m_pSound != nullptr)
            m_pSound->Stop();
        return nullptr;
    }

    CPlayAnimation::CPlayAnimation() : CPlayAnimation(METHOD_KIND_PLAY_ANIMATION, "Play animation") {}

    // Shared by play and stop, which differ in the kind and the default name passed in.
    CPlayAnimation::CPlayAnimation(int iMethodKind, const char* szName) : CFunctionVoid(iMethodKind)
    {
        SetName(szName);
    }

    CStopAnimation::CStopAnimation() : CPlayAnimation(METHOD_KIND_STOP_ANIMATION, "StopAnimation") {}

    CVariableFloat* CGetEnvelopeValue::Invoke()
    {
        // Without a time variable the envelope is read at time 0. Without an envelope the result
        // keeps the value it had.
        if (m_pEnvelope != nullptr)
            GetResult().SetValue(m_pEnvelope->Evaluate(m_pTime != nullptr ? m_pTime->GetValue() : 0.0));
        // Points into this method, so the caller must not delete it, and the next Invoke may
        // change the value behind it.
        return &GetResult();
    }

    namespace
    {
        using FMakeMethod = CMethod* (*)();

        // Gives each class a maker of the same signature, so that one table can hold them all. The
        // caller takes charge of the new object.
        template <class T>
        CMethod* Make()
        {
            return new T();
        }

        struct SMethodFunction
        {
            const char* m_szFunction;
            FMakeMethod m_pfnMake;
        };

        // A method class can be made from a script only if it has a row here. Names are compared
        // ignoring case.
        constexpr SMethodFunction METHOD_FUNCTIONS[] = {
            {"SetBackgroundImage", &Make<CSetBackgroundImage>},
            {"SetBackgroundColor", &Make<CSetBackgroundColor>},
            {"PlaySound", &Make<CPlaySound>},
            {"StopSound", &Make<CStopSound>},
            {"PlayAnimation", &Make<CPlayAnimation>},
            {"StopAnimation", &Make<CStopAnimation>},
            {"GetGlobalTime", &Make<CGetGlobalTime>},
            {"GetEnvelopeValue", &Make<CGetEnvelopeValue>},
        };
    }

    CMethod* CreateMethod(const std::string& strFunction)
    {
        for (const SMethodFunction& function : METHOD_FUNCTIONS)
            if (EqualsNoCase(strFunction, function.m_szFunction))
                return function.m_pfnMake();
        return nullptr;
    }

    CMethod* ReadMethod(const CEntity& entity, const CAssetsManager* pManager)
    {
        // An entity named PlaySound needs no FUNCTION property. One named StartMusic can set
        // FUNCTION to PlaySound and still be filed as StartMusic.
        const std::string strFunction =
            entity.HasProperty("FUNCTION") ? entity.GetPropertyValueAsString("FUNCTION") : entity.GetName();
        CMethod* pMethod = CreateMethod(strFunction);
        // An unknown function gives null, which fails both casts and is returned as it is;
        // FileMethod accepts that. Stop animation derives from play animation, so this branch
        // serves both.
        if (auto* pAnimation = dynamic_cast<CPlayAnimation*>(pMethod))
        {
            // The animation is looked up at once, so it must already be in the manager when the
            // entity is read.
            if (pManager != nullptr && entity.HasProperty("ANIMATION"))
                pAnimation->SetAnimation(dynamic_cast<CAnimation*>(pManager->FindAnimation(entity.GetPropertyValueAsString("ANIMATION"))));
        }
        else if (auto* pEnvelopeValue = dynamic_cast<CGetEnvelopeValue*>(pMethod))
        {
            // Only the names are stored here. Invoke works with pointers, so the names have to be
            // resolved before it can read the envelope.
            if (entity.HasProperty("ENVELOPE"))
                pEnvelopeValue->SetEnvelopeName(entity.GetPropertyValueAsString("ENVELOPE"));
            if (entity.HasProperty("TIME"))
                pEnvelopeValue->SetTimeName(entity.GetPropertyValueAsString("TIME"));
        }
        return pMethod;
    }

    void FileMethod(CMethod* pMethod, const CEntity& entity, CAssetsManager& manager)
    {
        if (pMethod == nullptr)
            return;
        // Renamed before it is added, so the manager receives it under the entity's name and not
        // the default from its constructor.
        pMethod->SetName(entity.GetName());
        manager.AddAsset(pMethod);
    }
}
