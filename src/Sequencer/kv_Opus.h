#pragma once

#include <string>
#include <vector>

#include "Scene/kv_EngineNode.h"
#include "Sequencer/kv_GameplayState.h"
#include "Sequencer/kv_SequenceState.h"

namespace Korvane
{
    class CScene;

    // The production's top node: the production-wide assets, the current
    // scene and the play states the engine context runs every frame.
    class COpus : public CEngineNode
    {
    public:
        COpus();
        ~COpus() override;

        virtual std::string GetTitle() const = 0;
        virtual bool IsDemo() const = 0;
        virtual void Start() {}
        virtual void Shutdown() {}
        // Once, at the end of start-up.
        virtual void Launch() {}

        CScene* GetCurrentScene() const { return m_pCurrentScene; }
        int GetCurrentSceneIndex() const { return m_iCurrentSceneIndex; }
        // Stores both only for a scene other than the current one.
        void SetCurrentScene(int iIndex, CScene* pScene);

        COpusState* GetCurrentState() const { return m_pCurrentState; }
        void EnterSequenceState() { m_pCurrentState = &m_SequenceState; }
        CSequenceState* GetSequenceState() { return &m_SequenceState; }
        CGameplayState* GetGameplayState() { return &m_GameplayState; }

        bool GetAutoPlay() const { return m_bAutoPlay; }
        void SetAutoPlay(bool bAutoPlay) { m_bAutoPlay = bAutoPlay; }

        std::string GetStartupSceneName() const { return m_strStartupSceneName; }
        void SetStartupSceneName(const std::string& strName) { m_strStartupSceneName = strName; }

        // Appends the scene counter's decimal text and counts on.
        void AddSceneNumber();
        const std::vector<std::string>& GetSceneNumbers() const { return m_SceneNumbers; }

    private:
        bool m_bAutoPlay = true;
        CGameplayState m_GameplayState;
        CSequenceState m_SequenceState;
        COpusState* m_pCurrentState;
        CScene* m_pCurrentScene = nullptr;
        int m_iCurrentSceneIndex = -1;
        int m_iSceneCounter = 0;
        std::vector<std::string> m_SceneNumbers;
        std::string m_strStartupSceneName;
    };

    // The production's current scene; null without an engine, a production or
    // a scene.
    CScene* GetCurrentScene();
}
