// kv_benchload [blocks [keys]]
// Loads a generated sequence whose one track holds the given number of blocks
// (100000 when not given) from loose scripts in a temporary folder, and prints
// how long the script reader and the whole load took, and the time per block.
// The script reader is also timed on a tenth of the blocks, so that a reader
// that grows faster than the input shows as a ratio well above 10.
// Then it reads an envelope of the given number of keys (200000 when not
// given) in time order and out of order, and as many entities that are not
// keys, printing the script reader's speed in MB/s for each, and the time the
// envelope reader takes to place the keys in order and out of order. The last
// line is "load N blocks: X s". Exit code 0, or 1 when a load is wrong.

#include "Animation/kv_AnimationReader.h"
#include "Animation/kv_Envelope.h"
#include "Animation/kv_Key.h"
#include "Assets/kv_ContentDesc.h"
#include "Content/kv_Script.h"
#include "Scene/kv_EngineNode.h"
#include "Sequencer/kv_Sequence.h"
#include "Sequencer/kv_SequenceReader.h"
#include "Sequencer/kv_SequenceTrack.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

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

    // An envelope of linear keys a tenth of a second apart, listed in time
    // order or shuffled.
    std::string MakeEnvelope(uint32_t uiKeys, bool bShuffled)
    {
        std::vector<uint32_t> order(uiKeys);
        for (uint32_t i = 0; i < uiKeys; ++i)
            order[i] = i;
        if (bShuffled)
            std::shuffle(order.begin(), order.end(), std::mt19937(12345u));
        std::string strText = "Envelope E\n{\n\tbehaviour_post = 1\n";
        strText.reserve(static_cast<size_t>(uiKeys) * 100);
        char szKey[160];
        for (const uint32_t i : order)
        {
            std::snprintf(szKey, sizeof(szKey),
                          "\tkey K%u\n\t{\n\t\tspan_type = Linear\n\t\ttime = %.1f\n\t\tvalue = %.3f\n\t}\n", i, i * 0.1,
                          (i % 1000) * 0.001);
            strText += szKey;
        }
        strText += "}\n";
        return strText;
    }

    // Top-level entities that are not keys: objects with a few vector
    // properties and a comment, as a scene script would list them.
    std::string MakeObjects(uint32_t uiObjects)
    {
        std::string strText = "// generated objects\n";
        strText.reserve(static_cast<size_t>(uiObjects) * 110);
        char szObject[200];
        for (uint32_t i = 0; i < uiObjects; ++i)
        {
            std::snprintf(szObject, sizeof(szObject),
                          "Object3D Cube%u\n{\n\tPOSITION = %u, 2.5, -3\n\tROTATION = 0, 1.57, 0\n\tMESH = Cube // the shared mesh\n}\n",
                          i, i % 977);
            strText += szObject;
        }
        return strText;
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

    double MegabytesPerSecond(const std::filesystem::path& path, double dSeconds)
    {
        std::error_code error;
        const double dBytes = static_cast<double>(std::filesystem::file_size(path, error));
        return dSeconds > 0.0 ? dBytes / dSeconds / 1e6 : 0.0;
    }

    // The script reader on keys and on other entities, then the envelope
    // reader on keys in order and shuffled. False when a script did not read
    // as generated.
    bool ReadKeysAndObjects(const std::filesystem::path& folder, uint32_t uiKeys)
    {
        const std::filesystem::path ordered = folder / "Ordered.script";
        const std::filesystem::path shuffled = folder / "Shuffled.script";
        const std::filesystem::path objects = folder / "Objects.script";
        if (!WriteText(ordered, MakeEnvelope(uiKeys, false)) || !WriteText(shuffled, MakeEnvelope(uiKeys, true)) ||
            !WriteText(objects, MakeObjects(uiKeys)))
        {
            std::fprintf(stderr, "kv_benchload: cannot write the key scripts\n");
            return false;
        }

        bool bRight = true;
        double dPlaceSeconds[2] = {};
        int iRun = 0;
        for (const std::filesystem::path& path : {ordered, shuffled})
        {
            // The best of three reads, so that a busy moment or the first growth of the heap does not decide.
            CScript script;
            double dRead = 1e30;
            for (int iRound = 0; iRound < 3; ++iRound)
            {
                CScript round;
                const Clock::time_point roundStart = Clock::now();
                round.LoadFile(path.string());
                dRead = std::min(dRead, SecondsSince(roundStart));
            }
            script.LoadFile(path.string());
            Clock::time_point start = Clock::now();
            const CEntity* pEnvelopeEntity = script.GetEntityAt(0);
            if (pEnvelopeEntity == nullptr || pEnvelopeEntity->GetChildEntityCount() != uiKeys)
                return false;
            start = Clock::now();
            std::unique_ptr<CEnvelope> pEnvelope(ReadEnvelope(*pEnvelopeEntity));
            const float fLast = pEnvelope->Evaluate(pEnvelope->GetLastKeyTime());
            dPlaceSeconds[iRun] = SecondsSince(start);
            bRight = bRight && pEnvelope->GetKeyCount() == uiKeys && pEnvelope->GetKey(0)->GetTime() == 0.0 &&
                     fLast == pEnvelope->GetKey(uiKeys - 1)->GetValue();
            for (uint32_t i = 1; i < pEnvelope->GetKeyCount() && bRight; ++i)
                bRight = pEnvelope->GetKey(i - 1)->GetTime() <= pEnvelope->GetKey(i)->GetTime();
            std::printf("script reader, %u keys %s: %.3f s (best of 3), %.1f MB/s\n", uiKeys, iRun == 0 ? "in time order" : "out of order",
                        dRead, MegabytesPerSecond(path, dRead));
            ++iRun;
        }

        CScript script;
        double dRead = 1e30;
        for (int iRound = 0; iRound < 3; ++iRound)
        {
            CScript round;
            const Clock::time_point start = Clock::now();
            round.LoadFile(objects.string());
            dRead = std::min(dRead, SecondsSince(start));
        }
        script.LoadFile(objects.string());
        bRight = bRight && script.GetEntityCount() == uiKeys;
        std::printf("script reader, %u objects: %.3f s (best of 3), %.1f MB/s\n", uiKeys, dRead, MegabytesPerSecond(objects, dRead));
        std::printf("envelope reader, %u keys: %.3f s in time order, %.3f s out of order (x%.1f)\n", uiKeys, dPlaceSeconds[0],
                    dPlaceSeconds[1], dPlaceSeconds[0] > 0.0 ? dPlaceSeconds[1] / dPlaceSeconds[0] : 0.0);
        if (!bRight)
            std::fprintf(stderr, "kv_benchload: the keys did not read as generated\n");
        return bRight;
    }
}

int main(int argc, char** argv)
{
    const long lBlocks = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 100000;
    const long lKeys = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 200000;
    if (lBlocks < 10 || lBlocks > 10000000 || lKeys < 2 || lKeys > 10000000)
    {
        std::fprintf(stderr, "usage: kv_benchload [blocks, 10 to 10000000 [keys, 2 to 10000000]]\n");
        return 2;
    }
    const uint32_t uiBlocks = static_cast<uint32_t>(lBlocks);
    const uint32_t uiKeys = static_cast<uint32_t>(lKeys);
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

    const CSequenceTrack* pTrack = pSequence && pSequence->GetTrackCount() == 1 ? pSequence->GetTracks().Get(0) : nullptr;
    if (pTrack == nullptr || pTrack->GetBlocks().GetCount() != uiBlocks || pTrack->GetTriggers().GetCount() != uiTriggers ||
        uiChildren != uiBlocks + uiTriggers)
    {
        std::fprintf(stderr, "kv_benchload: the track did not load as generated\n");
        std::filesystem::remove_all(folder, error);
        return 1;
    }
    const bool bKeysRead = ReadKeysAndObjects(folder, uiKeys);
    std::filesystem::remove_all(folder, error);
    if (!bKeysRead)
        return 1;
    std::printf("per block: %.3f us\n", dLoad / uiBlocks * 1e6);
    std::printf("load %u blocks: %.3f s\n", uiBlocks, dLoad);
    return 0;
}
