#pragma once

#include "Assets/kv_Asset.h"
#include "Core/kv_ArrayPtr.h"
#include "Core/kv_Graph.h"

namespace Korvane
{
    class CEvent;
    class CMethod;
    class CScene;

    // An asset with a graph shape.
    class CBlueprint : public CAsset, public CGraph
    {
    public:
        CBlueprint() : CAsset(ASSET_KIND_BLUEPRINT) {}
        ~CBlueprint() override = default;

        CBlueprint(const CBlueprint&) = delete;
        CBlueprint& operator=(const CBlueprint&) = delete;
    };

    // The methods and events of a node. It refers to them; their owners delete
    // them.
    class CEventsGraph : public CBlueprint
    {
    public:
        explicit CEventsGraph(int iKind) : m_iKind(iKind) {}
        ~CEventsGraph() override = default;

        void AddMethod(CMethod* pMethod) { m_Methods.Add(pMethod); }
        void AddEvent(CEvent* pEvent) { m_Events.Add(pEvent); }
        const CArrayPtr<CMethod>& GetMethods() const { return m_Methods; }
        const CArrayPtr<CEvent>& GetEvents() const { return m_Events; }
        int GetGraphKind() const { return m_iKind; }

    private:
        CArrayPtr<CMethod> m_Methods;
        CArrayPtr<CEvent> m_Events;
        int m_iKind;
    };

    // The events graph every scene owns. It knows no scene until one is given
    // to it, so whatever reaches a scene through it checks for none.
    class CSceneEventsGraph : public CEventsGraph
    {
    public:
        static constexpr int SCENE_EVENTS_GRAPH_KIND = 0;

        CSceneEventsGraph() : CEventsGraph(SCENE_EVENTS_GRAPH_KIND) {}

        void SetScene(CScene* pScene) { m_pScene = pScene; }
        CScene* GetScene() const { return m_pScene; }

    private:
        CScene* m_pScene = nullptr;
    };
}
