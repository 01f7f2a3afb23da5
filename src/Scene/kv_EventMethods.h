#pragma once

#include <string>

#include "Core/kv_Color.h"
#include "Scene/kv_Method.h"

namespace Korvane
{
    class CAnimation;
    class CAssetsManager;
    class CEntity;
    class CEnvelope;
    class CSound;

    // The methods a "function" entity of a script can make. Each looks up what
    // it acts on when it is invoked, so a missing scene or target makes it do
    // nothing.

    // Looks up the current scene; nothing is drawn behind a scene yet.
    class CSetBackgroundImage : public CFunctionVoid
    {
    public:
        CSetBackgroundImage();
        CVariableFloat* Invoke() override;
    };

    // Gives the current scene its colour (alpha dropped).
    class CSetBackgroundColor : public CFunctionVoid
    {
    public:
        CSetBackgroundColor();
        CVariableFloat* Invoke() override;

        void SetColor(const CColor32& color) { m_Color = color; }
        const CColor32& GetColor() const { return m_Color; }

    private:
        CColor32 m_Color{0, 0, 0, 0};
    };

    // Plays its sound from the beginning.
    class CPlaySound : public CFunctionVoid
    {
    public:
        CPlaySound();
        CVariableFloat* Invoke() override;

        void SetSound(CSound* pSound) { m_pSound = pSound; }
        CSound* GetSound() const { return m_pSound; }

    private:
        CSound* m_pSound = nullptr;
    };

    class CStopSound : public CFunctionVoid
    {
    public:
        CStopSound();
        CVariableFloat* Invoke() override;

        void SetSound(CSound* pSound) { m_pSound = pSound; }
        CSound* GetSound() const { return m_pSound; }

    private:
        CSound* m_pSound = nullptr;
    };

    // Names the animation it would start; starting and stopping belong to the
    // animation's playback, so invoking either does nothing more.
    class CPlayAnimation : public CFunctionVoid
    {
    public:
        CPlayAnimation();
        CVariableFloat* Invoke() override { return nullptr; }

        void SetAnimation(CAnimation* pAnimation) { m_pAnimation = pAnimation; }
        CAnimation* GetAnimation() const { return m_pAnimation; }

    protected:
        CPlayAnimation(int iMethodKind, const char* szName);

    private:
        CAnimation* m_pAnimation = nullptr; // not owned
    };

    class CStopAnimation : public CPlayAnimation
    {
    public:
        CStopAnimation();
    };

    // Its result is left as it is.
    class CGetGlobalTime : public CFunctionFloat
    {
    public:
        CGetGlobalTime() = default;
    };

    // The envelope's value at the time variable's value (0 without one), once
    // both are resolved; the names stay unresolved by linking, so the result
    // keeps its value until they are set.
    class CGetEnvelopeValue : public CFunctionFloat
    {
    public:
        CGetEnvelopeValue() = default;
        CVariableFloat* Invoke() override;

        void SetEnvelopeName(const std::string& strName) { m_strEnvelopeName = strName; }
        const std::string& GetEnvelopeName() const { return m_strEnvelopeName; }
        void SetTimeName(const std::string& strName) { m_strTimeName = strName; }
        const std::string& GetTimeName() const { return m_strTimeName; }

        void SetEnvelope(const CEnvelope* pEnvelope) { m_pEnvelope = pEnvelope; }
        void SetTimeVariable(const CVariableFloat* pTime) { m_pTime = pTime; }

    private:
        std::string m_strEnvelopeName;
        const CEnvelope* m_pEnvelope = nullptr;
        std::string m_strTimeName;
        const CVariableFloat* m_pTime = nullptr;
    };

    // The method a function text names (ignoring case): "SetBackgroundImage",
    // "SetBackgroundColor", "PlaySound", "StopSound", "PlayAnimation",
    // "StopAnimation", "GetGlobalTime", "GetEnvelopeValue"; null for others.
    CMethod* CreateMethod(const std::string& strFunction);

    // Builds the method of a "function" entity: its FUNCTION property names the
    // function (the entity's name when there is none); ANIMATION is looked up
    // in the manager (none without one, or when what it names is not an
    // animation), ENVELOPE and TIME are kept as names.
    // The method keeps its constructor's name: it is named after the entity
    // only when it is filed. Null for an unknown function.
    CMethod* ReadMethod(const CEntity& entity, const CAssetsManager* pManager);

    // Files a method with the node: named after its entity, then added.
    void FileMethod(CMethod* pMethod, const CEntity& entity, CAssetsManager& manager);
}
