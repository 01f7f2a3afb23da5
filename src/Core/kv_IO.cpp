/*
 * Empties folder listings, brings folder paths into one form, filters files by extension and holds
 * the one CIO pointer, which GetIO returns as null until SetIO has been called.
 */
#include "Core/kv_IO.h"

#include "Core/kv_Path.h"
#include "Core/kv_String.h"

namespace Korvane
{
    namespace
    {
        CIO* g_pIO = nullptr;
    }

    void SDirectoryListing::Clear()
    {
        // The excluded extensions stay set, so the filter outlives a clear.
        m_Names.clear();
        m_FolderNames.clear();
        m_Files.clear();
    }

    std::string CIO::NormaliseFolder(const std::string& folder)
    {
        std::string normalised = CPath::Normalise(folder);
        if (!normalised.empty() && normalised.back() != '\\')
            normalised += '\\';
        return normalised;
    }

    bool CIO::IsExcludedFile(const SDirectoryListing& listing, const std::string& fileName)
    {
        // "a.tar.TMP" gives ".TMP", dot included, so an excluded entry written without its dot
        // never matches.
        const size_t uiDot = fileName.rfind('.');
        if (uiDot == std::string::npos)
            return false;
        const std::string extension = fileName.substr(uiDot);
        for (const std::string& excluded : listing.m_ExcludedExtensions)
            if (EqualsNoCase(extension, excluded))
                return true;
        return false;
    }

    CIO* GetIO()
    {
        return g_pIO;
    }

    void SetIO(CIO* pIO)
    {
        g_pIO = pIO;
    }
}
