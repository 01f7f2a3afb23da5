#pragma once

#include <filesystem>
#include <string>

namespace KorvaneTest
{
    // A path inside the build folder as the Windows tests see it under Wine, where
    // the build machine's root is drive Z: ("bin/Quellory.dat" becomes
    // "Z:\...\build\windows\bin\Quellory.dat").
    inline std::string BuiltPath(const std::string& strRelative)
    {
        std::string strPath = std::string("Z:") + KV_BINARY_DIR + "/" + strRelative;
        for (char& c : strPath)
            if (c == '/')
                c = '\\';
        return strPath;
    }

    // The sample package the windows build packs, and its folder (with the
    // separator), where an application over it is started.
    inline std::string SamplePackagePath() { return BuiltPath("bin/Quellory.dat"); }
    inline std::string SamplePackageFolder() { return BuiltPath("bin/"); }
    inline bool IsSamplePackageBuilt() { return std::filesystem::exists(SamplePackagePath()); }
}
