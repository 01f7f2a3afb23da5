// Script text from a file and from a stream entry of a larger file.

#include "Content/kv_Script.h"
#include "Core/kv_InputStream.h"
#include "fuzz_common.h"

#include <cstdint>
#include <cstdio>

namespace
{
    class CFileInput : public Korvane::IInputStream
    {
    public:
        explicit CFileInput(FILE* pFile) : m_pFile(pFile) {}
        FILE* GetFileHandle() override { return m_pFile; }

    private:
        FILE* m_pFile;
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uiSize)
{
    static const KorvaneFuzz::CScratch s_Scratch("script.script");
    const std::filesystem::path& path = s_Scratch.Get();
    if (!KorvaneFuzz::WriteFile(path, pData, uiSize))
        return 0;

    {
        Korvane::CScript script;
        script.LoadFile(path.string());
        KorvaneFuzz::ReadAllValues(script);
    }

    // The first two bytes choose an entry inside the file, or one that runs
    // past its end.
    const uint64_t ullOffset = uiSize > 0 ? pData[0] % (uiSize + 1) : 0;
    const uint64_t ullEntrySize = uiSize > 1 ? (static_cast<uint64_t>(pData[1]) * 37) % (uiSize + 64) : uiSize;
    if (FILE* pFile = std::fopen(path.string().c_str(), "rb"))
    {
        std::fseek(pFile, static_cast<long>(ullOffset), SEEK_SET);
        CFileInput input(pFile);
        Korvane::CScript script;
        script.LoadStream(&input, ullOffset, ullEntrySize);
        KorvaneFuzz::ReadAllValues(script);
        std::fclose(pFile);
    }
    return 0;
}
