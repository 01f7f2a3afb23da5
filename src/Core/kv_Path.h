#pragma once

#include <string>
#include <vector>

namespace Korvane
{
    // Whether a name taken from content (a manifest entry, an object, track or
    // node name, a sound's file name) may be joined to a content folder: it must
    // stay inside that folder. Refused: the empty name, a leading '\' or '/'
    // (absolute or UNC), any ':' (a drive letter, also "C:x", which is relative
    // to the drive's own folder), a ".." component between separators of
    // either kind, and control bytes (normalising drops them, which could join
    // two dots into "..").
    bool IsSafeRelativeName(const std::string& name);

    // A path split into folder components, file name, stem and extension. The
    // separator is '\'.
    class CPath
    {
    public:
        CPath(); // "C:\" with empty parts
        explicit CPath(const std::string& text);

        // '/' becomes '\', control bytes (< 32) are dropped, and a '\' follows
        // every ':' that is not last and not already followed by one.
        static std::string Normalise(const std::string& text);

        void Split();
        void SplitFileName();
        void PushFolder(const std::string& name);
        void PopFolder(); // no effect without components
        void SetFileName(const std::string& name);
        void SetExtension(const std::string& extension);
        void RebuildFullPath();

        const std::string& GetFullPath() const { return m_FullPath; }
        std::string GetFolder() const { return m_Folder; }
        const std::string& GetFileName() const { return m_FileName; }
        const std::string& GetStem() const { return m_Stem; }
        const std::string& GetExtension() const { return m_Extension; }
        const std::vector<std::string>& GetComponents() const { return m_Components; }

    private:
        std::vector<std::string> m_Components;
        std::string m_Extension;
        std::string m_Stem;
        std::string m_FileName;
        std::string m_Folder;
        std::string m_FullPath;
    };
}
