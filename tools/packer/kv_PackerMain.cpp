// kv_packer <content-folder> <output.dat>
// Writes the content package of a production from its folder in the loose
// layout. Exit code 0 on success, 1 when packing failed, 2 for a wrong call.

#include "Content/kv_ContentPacker.h"
#include "Content/kv_TexturePacker.h"
#include "kv_PackSteps.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: kv_packer <content-folder> <output.dat>\n");
        return 2;
    }
    const std::filesystem::path contentFolder = argv[1];
    const std::filesystem::path outputFile = argv[2];

    // The TEXTURE scripts say which pictures become which texture payloads.
    Korvane::CTexturePackPlan texturePlan;
    if (!texturePlan.Scan(contentFolder))
    {
        std::fprintf(stderr, "kv_packer: error: %s\n", texturePlan.GetError().c_str());
        return 1;
    }
    Korvane::CContentPacker packer(Korvane::GetPackSteps(texturePlan));
    if (!packer.Pack(contentFolder, outputFile))
    {
        std::fprintf(stderr, "kv_packer: error: %s\n", packer.GetError().c_str());
        return 1;
    }
    const std::vector<std::string> missing = texturePlan.GetUnpackedPictures();
    for (const std::string& strPicture : missing)
        std::fprintf(stderr, "kv_packer: error: no picture %s\n", strPicture.c_str());
    if (!missing.empty())
    {
        std::error_code error;
        std::filesystem::remove(outputFile, error);
        return 1;
    }
    std::printf("kv_packer: %zu entries from %s into %s\n", packer.GetPackedEntryCount(), contentFolder.string().c_str(),
                outputFile.string().c_str());
    return 0;
}
