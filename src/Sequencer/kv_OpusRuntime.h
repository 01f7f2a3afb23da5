#pragma once

namespace Korvane
{
    class COpus;

    // Lives beside the production and receives its hooks: at start, every
    // frame's update and render, and at the end.
    class COpusRuntime
    {
    public:
        explicit COpusRuntime(COpus* pProduction) : m_pProduction(pProduction) {}
        // Deleted through this base.
        virtual ~COpusRuntime() = default;

        COpusRuntime(const COpusRuntime&) = delete;
        COpusRuntime& operator=(const COpusRuntime&) = delete;

        virtual void Start() = 0;
        virtual void Update() = 0;
        virtual void Render() = 0;
        virtual void Stop() = 0;

        COpus* GetProduction() const { return m_pProduction; }

    protected:
        COpus* m_pProduction; // not owned
    };
}
