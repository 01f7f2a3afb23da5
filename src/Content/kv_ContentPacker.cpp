/*
 * Turns a folder tree into one package. Pack calls Collect, which lists the files, builds and
 * checks a key for each, sorts them by key, then reads them one by one and hands each to the step
 * for its extension or straight to the writer. Pack writes the package file only after the whole
 * collection has succeeded. The first failure ends the run, and Fail keeps its text for GetError.
 */
#include "Content/kv_ContentPacker.h"

#include "Core/kv_String.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <iterator>
#include <system_error>

namespace Korvane
{
    namespace fs = std::filesystem;

    namespace
    {
        // The reader measures package sizes in a signed 32-bit value.
        constexpr uint64_t MAX_PACKAGE_SIZE = INT_MAX;

        bool ReadWholeFile(const fs::path& path, std::vector<uint8_t>& data)
        {
            std::ifstream file(path, std::ios::binary);
            if (!file)
                return false;
            // Copies the bytes unformatted, so white space and line ends survive, and replaces
            // what data held. An empty file gives an empty vector and still counts as read.
            data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
            return !file.bad();
        }
    }

    CContentPacker::CContentPacker(std::vector<SPackStep> steps) : m_Steps(std::move(steps)) {}

    bool CContentPacker::IsStorableName(const std::string& strName)
    {
        if (strName.empty())
            return false;
        for (char c : strName)
        {
            const unsigned char uc = static_cast<unsigned char>(c);
            // A '\' inside a name would look like a folder separator: a file named "a\b" would get
            // the same key as file b in folder a.
            if (uc < 32 || uc > 126 || c == '\\')
                return false;
        }
        return true;
    }

    bool CContentPacker::Fail(const std::string& strError)
    {
        // Returns false so that callers can record the reason and leave in one statement.
        m_strError = strError;
        return false;
    }

    // The first matching step wins, in the order given to the constructor. Only the last extension
    // counts, so "a.tar.gz" is matched by ".gz". The pointer refers into m_Steps; null means the
    // file goes in unchanged.
    const SPackStep* CContentPacker::FindStep(const fs::path& file) const
    {
        const std::string strExtension = file.extension().string();
        for (const SPackStep& step : m_Steps)
            if (step.m_szExtension != nullptr && EqualsNoCase(strExtension, step.m_szExtension))
                return &step;
        return nullptr;
    }

    bool CContentPacker::Collect(const fs::path& contentFolder, CPakWriter& writer)
    {
        // Reset here so that one packer can run several times without an old error or count
        // showing through.
        m_strError.clear();
        m_uiPackedEntries = 0;
        std::error_code error;
        if (!fs::is_directory(contentFolder, error))
            return Fail("content folder not found: " + contentFolder.string());

        std::vector<fs::path> files;
        fs::recursive_directory_iterator it(contentFolder, error);
        if (error)
            return Fail("cannot list " + contentFolder.string() + ": " + error.message());
        for (const fs::recursive_directory_iterator end; it != end; it.increment(error))
        {
            if (error)
                return Fail("cannot list " + contentFolder.string() + ": " + error.message());
            const fs::directory_entry& entry = *it;
            if (entry.is_directory(error))
                continue;
            if (!entry.is_regular_file(error))
                return Fail("not a regular file: " + entry.path().string());
            // Compares the files themselves, not the path text, so another spelling of the output
            // path is still recognised.
            if (!m_SkippedFile.empty() && fs::equivalent(entry.path(), m_SkippedFile, error))
                continue;
            files.push_back(entry.path());
        }
        // A failed increment makes the iterator equal to end, which leaves the loop as if the
        // listing were complete. This check tells the two apart.
        if (error)
            return Fail("cannot list " + contentFolder.string() + ": " + error.message());

        std::vector<SPackFile> sources;
        for (const fs::path& file : files)
        {
            // With the folder "C:\Content", the file "C:\Content\Nodes\Opus\a.script" gets the key
            // "Nodes\Opus\a.script" and the first name "a.script".
            const fs::path relative = file.lexically_relative(contentFolder);
            SPackFile source;
            for (const fs::path& component : relative)
            {
                const std::string strComponent = component.string();
                if (!IsStorableName(strComponent))
                    return Fail("cannot store the name " + relative.string() +
                                ": package keys take printable ASCII characters other than '\\'");
                if (!source.m_strKey.empty())
                    source.m_strKey += '\\';
                source.m_strKey += strComponent;
            }
            source.m_strFirstName = relative.filename().string();
            source.m_SourcePath = file;
            sources.push_back(std::move(source));
        }
        // The steps run in key order, so their messages and outputs are stable too.
        std::sort(sources.begin(), sources.end(), [](const SPackFile& a, const SPackFile& b) { return a.m_strKey < b.m_strKey; });

        for (SPackFile& source : sources)
        {
            if (!ReadWholeFile(source.m_SourcePath, source.m_Data))
                return Fail("cannot read file: " + source.m_SourcePath.string());
            std::vector<SPackFile> outputs;
            if (const SPackStep* pStep = FindStep(source.m_SourcePath))
            {
                std::string strStepError;
                // A step that returns true without outputs leaves the file out of the package.
                if (!pStep->m_pfnStep(source, outputs, strStepError))
                    return Fail(source.m_SourcePath.string() + ": " + strStepError);
            }
            else
            {
                outputs.push_back(std::move(source));
            }
            for (SPackFile& output : outputs)
            {
                // Steps choose the keys of their outputs, so an output can meet a plain file or
                // another step's output even though the source paths all differ.
                if (writer.HasEntry(output.m_strKey))
                    return Fail("two files give the key " + output.m_strKey);
                writer.AddEntry(output.m_strKey, output.m_strFirstName, std::move(output.m_Data));
                ++m_uiPackedEntries;
            }
        }
        // Checked after the last entry, so that what the steps produced is counted too. A size of
        // exactly 2147483647 bytes still passes.
        if (writer.GetPackageSize() > MAX_PACKAGE_SIZE)
            return Fail("the package would exceed 2 GiB");
        return true;
    }

    bool CContentPacker::Pack(const fs::path& contentFolder, const fs::path& outputFile)
    {
        std::error_code error;
        // A package left by an earlier run may lie inside the content folder and would otherwise
        // be packed into the new one. An output that does not exist yet cannot be listed, so
        // nothing needs skipping then.
        m_SkippedFile = fs::exists(outputFile, error) ? outputFile : fs::path();
        CPakWriter writer;
        const bool bCollected = Collect(contentFolder, writer);
        // Cleared before the result is tested, so that a later direct call of Collect skips no
        // file, even after a failure.
        m_SkippedFile.clear();
        if (!bCollected)
            return false;
        std::string strError;
        if (!writer.WriteFile(outputFile.string(), strError))
            return Fail(strError);
        return true;
    }
}
