/*
 * Builds the part common to all assets; a copy takes the name, kind and both file texts from its
 * source.
 */
#include "Assets/kv_Asset.h"

namespace Korvane
{
    CAsset::CAsset(int iKind)
        : CNamed()
        , m_iKind(iKind)
        , m_strFileName("undefined_filename")
    {
    }

    CAsset::CAsset(const CAsset& other)
        : CNamed(other.GetName())
        , m_iKind(other.m_iKind)
        , m_strFileName(other.m_strFileName)
        , m_strFilePath(other.m_strFilePath)
    {
    }

    CAsset::~CAsset() = default;
}
