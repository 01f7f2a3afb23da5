/*
 * Keeps the production's current scene with its index, collects numbered scene labels, and lets
 * callers reach the scene without holding the opus.
 */
#include "Sequencer/kv_Opus.h"

#include "Application/kv_Engine.h"

namespace Korvane
{
    COpus::COpus() : CEngineNode(NODE_KIND_OPUS), m_pCurrentState(&m_GameplayState) {}

    COpus::~COpus() = default;

    void COpus::SetCurrentScene(int iIndex, CScene* pScene)
    {
        if (pScene == m_pCurrentScene)
            return;
        m_pCurrentScene = pScene;
        m_iCurrentSceneIndex = iIndex;
    }

    void COpus::AddSceneNumber()
    {
        // The text is taken before the counter moves, so the first label is "0".
        m_SceneNumbers.push_back(std::to_string(m_iSceneCounter));
        ++m_iSceneCounter;
    }

    CScene* GetCurrentScene()
    {
        if (!EngineExists())
            return nullptr;
        const COpus* pOpus = GetOpus();
        return pOpus != nullptr ? pOpus->GetCurrentScene() : nullptr;
    }
}
