#pragma once

#include "Content/kv_PakWriter.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace Korvane
{
    // One file on its way into the package.
    struct SPackFile
    {
        std::string m_strKey;              // package key, '\' between folders
        std::string m_strFirstName;        // the file name
        std::filesystem::path m_SourcePath;
        std::vector<uint8_t> m_Data;
    };

    // A build step for the files of one extension (shader compiling, texture
    // packing, ...). It turns one source file into the entries that go into
    // the package: none, the file changed, or several (a compiled shader and
    // its input layout). False with a reason stops the packing.
    // A step may carry state (what a scan of the folder found): any callable fits.
    using PackStepFunction = std::function<bool(const SPackFile& source, std::vector<SPackFile>& outputs, std::string& strError)>;

    struct SPackStep
    {
        const char* m_szExtension; // with the dot, matched ignoring case
        PackStepFunction m_pfnStep;
    };

    // Builds a package from a content folder in the loose layout: every
    // regular file below the folder becomes one entry whose key is its path
    // relative to the folder with '\' separators. Files without a step go in
    // as they are. The output does not depend on the order the file system
    // lists files in.
    class CContentPacker
    {
    public:
        explicit CContentPacker(std::vector<SPackStep> steps = {});

        // Reads the folder and runs the steps; false with GetError() set for a
        // missing folder, an unreadable file, a name that cannot be a key or a
        // failed step.
        bool Collect(const std::filesystem::path& contentFolder, CPakWriter& writer);
        bool Pack(const std::filesystem::path& contentFolder, const std::filesystem::path& outputFile);

        const std::string& GetError() const { return m_strError; }
        size_t GetPackedEntryCount() const { return m_uiPackedEntries; }

        // A key of printable ASCII without '\' in its components; the reader
        // side drops other bytes from paths.
        static bool IsStorableName(const std::string& strName);

    private:
        const SPackStep* FindStep(const std::filesystem::path& file) const;
        bool Fail(const std::string& strError);

        std::vector<SPackStep> m_Steps;
        std::filesystem::path m_SkippedFile; // the package being written, when it lies inside the folder
        std::string m_strError;
        size_t m_uiPackedEntries = 0;
    };
}
