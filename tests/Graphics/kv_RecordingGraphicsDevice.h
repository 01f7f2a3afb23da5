#pragma once

#include "Graphics/kv_GraphicsDeviceNull.h"

#include <string>
#include <vector>

namespace KorvaneTest
{
    // A device for tests of everything above the back end: creation works as on
    // the null device, and every operation leaves one line in GetCalls().
    class CRecordingGraphicsDevice : public Korvane::CGraphicsDeviceNull
    {
    public:
        CRecordingGraphicsDevice() { SetRecorder(&m_Calls); }
        ~CRecordingGraphicsDevice() override { ReleaseAll(); }

        const std::vector<std::string>& GetCalls() const { return m_Calls; }
        void ClearCalls() { m_Calls.clear(); }

    private:
        std::vector<std::string> m_Calls;
    };
}
