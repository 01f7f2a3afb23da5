// kv_benchload [blocks]
// Loads a generated sequence whose one track holds the given number of blocks
// (100000 when not given) from loose scripts in a temporary folder, and prints
// how long the script reader and the whole load took, and the time per block.
// The script reader is also timed on a tenth of the blocks, so that a reader
// that grows faster than the input shows as a ratio well above 10. The last
// line is "load N blocks: X s". Exit code 0, or 1 when the load is wrong.

#include "Assets/kv_ContentDesc.h"
#include "Content/kv_Script.h"
#include "Scene/kv_EngineNode.h"
#include "Sequencer/kv_Sequence.h"
#include "Sequencer/kv_SequenceReader.h"
#include "Sequencer/kv_SequenceTrack.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

using namespace Korvane;

namespace
{
    using Clock = std::chrono::steady_clock;

    double SecondsSince(Clock::time_point start)
    {
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

    // Blocks of the null content one after the other, with a trigger every
    // hundred blocks between them, as a long production's track would have.
    std::string MakeTrack(uint32_t uiBlocks)
    {
        std::string strText = "sequence_track Long\n{\n\tDISPLAY_NAME = Long\n";
        strText.reserve(static_cast<size_t>(uiBlocks) * 120);
        for (uint32_t i = 0; i < uiBlocks; ++i)
        {
            const std::string strIndex = std::to_string(i);
            strText += "\tsequence_block B" + strIndex + "\n\t{\n\t\tTIME = " + strIndex + "\n\t\tDURATION = 1\n" +
                       "\t\tCONTENT C\n\t\t{\n\t\t\tNAME = N\n\t\t\tTYPE = NULL\n\t\t}\n\t}\n";
            if (i % 100 == 99)
                strText += "\tsequence_trigger T" + strIndex + "\n\t{\n\t\tTIME = " + strIndex + "\n\t}\n";
        }
        strText += "}\n";
        return strText;
    }

    bool WriteText(const std::filesystem::path& path, const std::string& strText)
    {
        std::ofstream file(path, std::ios::binary);
        file << strText;
        return static_cast<bool>(file);
    }

    double TimeScriptReader(const std::filesystem::path& path, uint32_t& uiChildren)
    {
        const Clock::time_point start = Clock::now();
        CScript script;
        script.LoadFile(path.string());
        const double dSeconds = SecondsSince(start);
        const CEntity* pTrack = script.GetEntityAt(0);
        uiChildren = pTrack != nullptr ? pTrack->GetChildEntityCount() : 0;
        return dSeconds;
    }
}

int main(int argc, char** argv)
{
    const long lBlocks = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 100000;
    if (lBlocks < 10 || lBlocks > 10000000)
    {
        std::fprintf(stderr, "usage: kv_benchload [blocks, 10 to 10000000]\n");
        return 2;
    }
    const uint32_t uiBlocks = static_cast<uint32_t>(lBlocks);
    const uint32_t uiTriggers = uiBlocks / 100;

    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kv_benchload_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path small = folder / "Small.script";
    const std::filesystem::path track = folder / "Long.script";
    const std::filesystem::path sequence = folder / "Main.script";
    if (error || !WriteText(small, MakeTrack(uiBlocks / 10)) || !WriteText(track, MakeTrack(uiBlocks)) ||
        !WriteText(sequence, "SEQUENCE Main\n{\n\tDURATION = " + std::to_string(uiBlocks) + "\n\tTRACKS Files\n\t{\n\t\tTRACK = Long\n\t}\n}\n"))
    {
        std::fprintf(stderr, "kv_benchload: cannot write the scripts in %s\n", folder.string().c_str());
        std::filesystem::remove_all(folder, error);
        return 1;
    }

    uint32_t uiSmallChildren = 0;
    uint32_t uiChildren = 0;
    const double dSmall = TimeScriptReader(small, uiSmallChildren);
    const double dLarge = TimeScriptReader(track, uiChildren);
    std::printf("script reader: %u blocks %.3f s, %u blocks %.3f s (x%.1f for ten times the blocks)\n", uiBlocks / 10,
                dSmall, uiBlocks, dLarge, dSmall > 0.0 ? dLarge / dSmall : 0.0);

    // The whole load: script, blocks, contents, triggers and records.
    CEngineNode node(CEngineNode::NODE_KIND_SCENE);
    node.SetName("Bench");
    SContentDesc desc;
    const Clock::time_point start = Clock::now();
    std::unique_ptr<CSequence> pSequence(LoadSequence(sequence.string(), &node, &desc, std::string(), nullptr));
    const double dLoad = SecondsSince(start);
    std::filesystem::remove_all(folder, error);

    const CSequenceTrack* pTrack = pSequence && pSequence->GetTrackCount() == 1 ? pSequence->GetTracks().Get(0) : nullptr;
    if (pTrack == nullptr || pTrack->GetBlocks().GetCount() != uiBlocks || pTrack->GetTriggers().GetCount() != uiTriggers ||
        uiChildren != uiBlocks + uiTriggers)
    {
        std::fprintf(stderr, "kv_benchload: the track did not load as generated\n");
        return 1;
    }
    std::printf("per block: %.3f us\n", dLoad / uiBlocks * 1e6);
    std::printf("load %u blocks: %.3f s\n", uiBlocks, dLoad);
    return 0;
}
