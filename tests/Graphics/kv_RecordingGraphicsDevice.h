#pragma once

#include "Graphics/kv_BufferDesc.h"
#include "Graphics/kv_GraphicsDeviceNull.h"

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace KorvaneTest
{
    // The writes of a recorded call list that a GPU could show to a draw queued
    // before them: bytes that a map without discard changed in a buffer drawn
    // from since its last discarding map. A draw is taken to read the whole of
    // every buffer bound when it is issued (vertex and instance slots, the index
    // buffer, constant buffers). One line per write: "<buffer> bytes <first>-<end>
    // under call <n>". The list must be recorded with maps (SetMapRecording).
    inline std::vector<std::string> FindWritesUnderQueuedDraws(const std::vector<std::string>& calls)
    {
        std::map<std::string, std::string> bound; // binding point -> buffer label
        std::set<std::string> drawnFrom;          // buffers a queued draw may still read
        std::map<std::string, uint32_t> mapType;  // the open map of each buffer
        std::vector<std::string> writes;
        for (size_t n = 0; n < calls.size(); ++n)
        {
            std::istringstream line(calls[n]);
            std::string operation, a, b, c;
            line >> operation >> a >> b >> c;
            if (operation == "SetVertexBuffer" || operation == "SetInstanceBuffer")
                bound["slot " + b] = a;
            else if (operation == "SetIndexBuffer")
                bound["index"] = a;
            else if (operation == "SetConstantBuffer")
                bound["constants " + a + " " + c] = b;
            else if (operation.rfind("Draw", 0) == 0)
            {
                for (const auto& binding : bound)
                    if (binding.second != "null")
                        drawnFrom.insert(binding.second);
            }
            else if (operation == "Map")
            {
                mapType[a] = static_cast<uint32_t>(std::stoul(b));
                if (mapType[a] == Korvane::MAP_WRITE_DISCARD)
                    drawnFrom.erase(a);
            }
            else if (operation == "Unmap")
            {
                const bool bChanged = std::stoul(c) > std::stoul(b);
                if (bChanged && mapType[a] != Korvane::MAP_WRITE_DISCARD && drawnFrom.count(a) != 0)
                    writes.push_back(a + " bytes " + b + "-" + c + " under call " + std::to_string(n));
            }
        }
        return writes;
    }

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
