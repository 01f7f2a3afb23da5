// A content package: its directory, every entry read as a script, and the
// content source over it.

#include "Content/kv_Content.h"
#include "Content/kv_EngineSettings.h"
#include "Content/kv_OpusDescription.h"
#include "Content/kv_PakReader.h"
#include "Content/kv_Script.h"
#include "fuzz_common.h"

#include <cstdint>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uiSize)
{
    // Static, so one folder serves every input of the process and is removed at exit; the next
    // input overwrites the file in it.
    static const KorvaneFuzz::CScratch s_Scratch("package");
    const std::filesystem::path& folder = s_Scratch.Get();
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / "Fuzz.dat";
    if (!KorvaneFuzz::WriteFile(path, pData, uiSize))
        return 0;

    {
        // The inner block ends the reader's life before the content source opens the same folder.
        Korvane::CPakReader reader;
        if (reader.OpenPackage(path.string()))
        {
            for (const auto& [strKey, entry] : reader.GetEntries())
            {
                // Entries are read by key through the one shared reader, so it is positioned on
                // each entry before that entry is loaded.
                reader.Seek(strKey);
                Korvane::CScript script;
                script.LoadStream(&reader, reader.GetOffset(strKey), reader.GetSize(strKey));
                KorvaneFuzz::ReadAllValues(script);
            }
            (void)Korvane::LoadEngineSettingsFromPak(&reader, "Engine.script");
        }
    }

    if (Korvane::CreateContent(folder.string() + "/", "Fuzz", "Fuzz", Korvane::CONTENT_KIND_PAK))
    {
        (void)Korvane::GetContent()->LoadEngine();
        Korvane::SOpusDescription opus;
        Korvane::GetContent()->LoadOpus(&opus);
        // The content is reached through a global accessor, so it is destroyed here before the
        // next input creates its own.
        Korvane::DestroyContent();
    }
    return 0;
}
