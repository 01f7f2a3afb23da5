/*
 * Tests names before they are joined to a content folder, and keeps a path both as full text and
 * as parts. Construction normalises the text and Split derives the parts from it; later changes
 * run the other way, editing a part and joining folder and file name again. The folder text ends
 * in '\', so that join adds no separator.
 */
#include "Core/kv_Path.h"

namespace Korvane
{
    bool IsSafeRelativeName(const std::string& name)
    {
        if (name.empty() || name[0] == '\\' || name[0] == '/')
            return false;
        size_t start = 0;
        // Runs one step past the end, where c reads as '\', so that the last component is tested
        // too: "a\.." is refused at i = 4, with start at 2.
        for (size_t i = 0; i <= name.size(); ++i)
        {
            const char c = i < name.size() ? name[i] : '\\';
            if (c == ':' || static_cast<unsigned char>(c) < 32)
                return false;
            if (c != '\\' && c != '/')
                continue;
            // The whole component is compared, so "a..b" passes.
            if (name.compare(start, i - start, "..") == 0)
                return false;
            start = i + 1;
        }
        return true;
    }

    CPath::CPath() : m_Folder("C:\\"), m_FullPath("C:\\") {}

    CPath::CPath(const std::string& text) : m_FullPath(Normalise(text))
    {
        Split();
    }

    std::string CPath::Normalise(const std::string& text)
    {
        std::string result;
        result.reserve(text.size() + 4);
        const size_t uiLength = text.size();
        for (size_t i = 0; i < uiLength; ++i)
        {
            char c = text[i];
            if (c == '/')
                c = '\\';
            // Only control bytes go; bytes of 128 and above belong to non-ASCII
            // names and are kept.
            if (static_cast<unsigned char>(c) > 31)
                result += c;
            // "C:/x" must come out like "C:\x": a following '/' counts as the
            // separator it is about to become.
            if (c == ':' && i + 1 < uiLength && text[i + 1] != '\\' && text[i + 1] != '/')
                result += '\\';
        }
        return result;
    }

    // For "C:\a\b.txt" the components are "C:" and "a", the folder "C:\a\" and the file name
    // "b.txt". Text ending in '\' has no file name, so stem and extension stay as cleared here.
    void CPath::Split()
    {
        m_Components.clear();
        m_Folder.clear();
        m_FileName.clear();
        m_Stem.clear();
        m_Extension.clear();
        std::string current;
        for (char c : m_FullPath)
        {
            if (c == '\\')
            {
                m_Components.push_back(current);
                m_Folder += current;
                m_Folder += '\\';
                current.clear();
            }
            else
            {
                current += c;
            }
        }
        if (!current.empty())
        {
            m_FileName = current;
            SplitFileName();
        }
    }

    void CPath::SplitFileName()
    {
        // The first dot divides the name: "a.b.c" has the stem "a" and the extension "b.c".
        const size_t uiDot = m_FileName.find('.');
        if (uiDot == std::string::npos)
        {
            m_Stem = m_FileName;
            m_Extension.clear();
            return;
        }
        m_Stem = m_FileName.substr(0, uiDot);
        m_Extension = m_FileName.substr(uiDot + 1);
    }

    void CPath::PushFolder(const std::string& name)
    {
        m_Components.push_back(name);
        m_Folder += name;
        m_Folder += '\\';
        RebuildFullPath();
    }

    void CPath::PopFolder()
    {
        if (m_Components.empty())
            return;
        m_Components.pop_back();
        m_Folder.clear();
        for (const std::string& component : m_Components)
        {
            m_Folder += component;
            m_Folder += '\\';
        }
        RebuildFullPath();
    }

    void CPath::SetFileName(const std::string& name)
    {
        m_FileName = name;
        RebuildFullPath();
        SplitFileName();
    }

    // Pass the extension without its dot. The name is built from m_Stem, so "a.b.c" given "x"
    // becomes "a.x".
    void CPath::SetExtension(const std::string& extension)
    {
        m_Extension = extension;
        m_FileName = m_Stem + "." + extension;
        m_FullPath = m_Folder + m_FileName;
    }

    void CPath::RebuildFullPath()
    {
        m_FullPath = m_Folder + m_FileName;
    }
}
