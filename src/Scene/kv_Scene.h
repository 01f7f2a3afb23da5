#pragma once

#include <cstdint>
#include <string>

#include "Core/kv_ArrayPtr.h"
#include "Core/kv_Color.h"
#include "Scene/kv_EngineNode.h"

namespace Korvane
{
    class CAsset;
    class CSceneEventsGraph;
    class CSequenceState;
    class CTransformStack;
    struct SContentDesc;

    // An engine node that is played: it keeps the assets a scene's events and
    // sequences need beside the node's own lists, knows its start-up sequence
    // and whether a sequence is playing on it.
    class CScene : public CEngineNode
    {
    public:
        // The transform stack comes from the graphics asset factory.
        CScene();
        ~CScene() override;

        // A 3D object (actor kind 1) joins the scene's actors; other actors
        // are ignored.
        void RegisterActor(CActor* pActor) override;

        // The stack the objects' render traversal composes world transforms on.
        CTransformStack* GetTransformStack() const { return m_pTransformStack; }

        // The start-up scene's loading, once it is the opus's current scene (its
        // readers look the scene up): the default actors, then the scene script
        // into the description, which names the scene and its start-up
        // sequence, then the scene's assets with that description. False when
        // the assets could not be loaded.
        bool LoadStartupScene(const std::string& strSceneName, SContentDesc& desc);

        // Files the asset as the node does, then once more by kind into the
        // scene's own lists. An asset already in one of the scene's lists is not
        // listed there again, since those lists delete their elements.
        CAsset* AddAsset(CAsset* pAsset) override;

        // Resolves the event references of the events section just read.
        // References past the end of their list are skipped.
        void LinkEvents();

        // Deletes the scene's methods and variables.
        void ReleaseProgramElements();

        // The graph of the scene's events; made with the scene, deleted first.
        CSceneEventsGraph* GetEventsGraph() const { return m_pEventsGraph; }

        void BeginSequence(CSequenceState* pState);
        void EndSequence();
        bool IsSequencePlaying() const { return m_iSequenceCounter == 1; }
        CSequenceState* GetSequenceState() const { return m_pSequenceState; }

        void SetStartupSequence(const std::string& strName) { m_strStartupSequence = strName; }
        const std::string& GetStartupSequence() const { return m_strStartupSequence; }

        void SetBackgroundColor(uint32_t uiColor) { m_uiBackgroundColor = uiColor; }
        uint32_t GetBackgroundColor() const { return m_uiBackgroundColor; }
        const CColor& GetBackground() const { return m_Background; }

        const CArrayPtr<CAsset>& GetMethods() const { return m_Methods; }
        const CArrayPtr<CAsset>& GetPendingMethods() const { return m_PendingMethods; }
        const CArrayPtr<CAsset>& GetVariables() const { return m_Variables; }
        const CArrayPtr<CAsset>& GetAnimSets() const { return m_AnimSets; }
        const CArrayPtr<CAsset>& GetSkeletons() const { return m_Skeletons; }
        const CArrayPtr<CAsset>& GetPalettes() const { return m_Palettes; }

    private:
        uint32_t m_uiBackgroundColor = 0;
        std::string m_strStartupSequence;
        CTransformStack* m_pTransformStack = nullptr; // owned
        CArrayPtr<CAsset> m_Variables;      // owned
        CArrayPtr<CAsset> m_Methods;        // owned; indexed by trigger references
        CArrayPtr<CAsset> m_AnimSets;       // owned
        CArrayPtr<CAsset> m_Palettes;       // owned
        CArrayPtr<CAsset> m_Skeletons;      // owned
        CColor m_Background;
        CSceneEventsGraph* m_pEventsGraph = nullptr; // owned
        int m_iSequenceCounter = 0;
        CSequenceState* m_pSequenceState = nullptr;
        CArrayPtr<CAsset> m_PendingMethods; // of the events section being read; not owned
    };
}
