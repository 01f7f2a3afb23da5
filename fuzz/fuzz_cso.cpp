// A compiled-shader blob (".cso") as a package entry holds it.

#include "Assets/kv_ShaderBlob.h"
#include "Graphics/kv_ShaderBytecode.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uiSize)
{
    // A copy of exactly the entry's bytes, so ASan sees any read past them.
    std::vector<uint8_t> entry(pData, pData + uiSize);
    Korvane::SShaderBytecode bytecode;
    std::string strError;
    const bool bRead = Korvane::ReadShaderBytecodeBlob(entry.data(), entry.size(), bytecode, strError);
    if (bRead)
    {
        uint32_t uiLength = 0;
        std::memcpy(&uiLength, entry.data(), sizeof(uiLength));
        if (bytecode.GetSize() != uiLength || bytecode.GetSize() + 4u > entry.size() ||
            std::memcmp(bytecode.GetData(), entry.data() + 4, bytecode.GetSize()) != 0)
            std::abort();
    }
    else if (!bytecode.IsEmpty() || strError.empty())
        std::abort();
    return 0;
}
