#pragma once

#include <string>

namespace Korvane
{
    // Engine paths use '\' between folders (CPath). The native build opens
    // files on a POSIX file system, where the separator is '/'.
    inline std::string ToHostPath(const std::string& strPath)
    {
#if defined(_WIN32)
        return strPath;
#else
        std::string strHost = strPath;
        for (char& c : strHost)
            if (c == '\\')
                c = '/';
        return strHost;
#endif
    }
}
