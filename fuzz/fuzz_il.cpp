// An input-layout blob (".il") as a package entry holds it.

#include "Assets/kv_ShaderBlob.h"
#include "Graphics/kv_InputLayout.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uiSize)
{
    // A copy of exactly the entry's bytes, so ASan sees any read past them.
    std::vector<uint8_t> entry(pData, pData + uiSize);
    std::vector<Korvane::SInputElementDesc> elements;
    std::string strError;
    const bool bRead = Korvane::ReadInputLayoutBlob(entry.data(), entry.size(), elements, strError);
    if (!bRead && (!elements.empty() || strError.empty()))
        std::abort();
    // Every element took at least its name length and six numbers.
    size_t uiTaken = 4;
    for (const Korvane::SInputElementDesc& element : elements)
        uiTaken += 4 + element.m_SemanticName.size() + 24;
    if (uiTaken > entry.size() && bRead)
        std::abort();
    return 0;
}
