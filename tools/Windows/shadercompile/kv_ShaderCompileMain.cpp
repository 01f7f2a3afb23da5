// kv_shadercompile: compiles one HLSL source of the content tree into the player's shader blobs.
//
//   kv_shadercompile <source.hlsl> <output.cso>
//
// The first line of the source names its profile, "// profile: vs_4_0" (vs_4_0, ps_4_0, gs_4_0, vs_5_0, ps_5_0 or
// gs_5_0); the entry point is "main". The .cso file is the content blob: the bytecode's length (u32, little-endian)
// and the bytecode. A vertex shader also gets its input-layout blob beside it, with the .cso's stem and ".il": the
// element count (u32), then per element the semantic name (u32 length and its bytes) and six u32 values in the
// order of a Direct3D 11 input-element description (semantic index, format, input slot, aligned byte offset, input
// slot class, instance data step rate).
//
// The elements come from the compiled shader's input signature (D3DReflect): system values are left out, each other
// input becomes a 32-bit float, uint or sint format of its component count, in input slot 0, per vertex, packed
// one after the other in signature order. A source that needs anything else (a packed colour, per-instance data in
// another slot) lists its elements itself, one comment line each, which replaces the reflected list:
//
//   // element: <semantic> <index> <format> <slot> <offset> <class> <step rate>
//
// where format is a DXGI format number or one of the names in FORMAT_NAMES below, and offset may be "append".
//
// #include "x" looks beside the including file. A compile error prints the compiler's messages (file, line and text)
// and exits with 1; no output is left behind. The tool is plain Win32 and D3DCompile: it runs the same on Windows
// and under Wine.

#include <windows.h>

#include <d3d11shader.h>
#include <d3dcompiler.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
    struct SElement
    {
        std::string m_strSemantic;
        uint32_t m_uiValues[6] = {}; // semantic index, format, input slot, aligned byte offset, slot class, step rate
    };

    struct SFormatName
    {
        const char* m_szName;
        uint32_t m_uiFormat;
        uint32_t m_uiBytes;
    };

    const SFormatName FORMAT_NAMES[] = {
        {"R32G32B32A32_FLOAT", 2, 16}, {"R32G32B32A32_UINT", 3, 16}, {"R32G32B32A32_SINT", 4, 16}, {"R32G32B32_FLOAT", 6, 12},
        {"R32G32B32_UINT", 7, 12},     {"R32G32B32_SINT", 8, 12},    {"R32G32_FLOAT", 16, 8},      {"R32G32_UINT", 17, 8},
        {"R32G32_SINT", 18, 8},        {"R8G8B8A8_UNORM", 28, 4},    {"R32_FLOAT", 41, 4},         {"R32_UINT", 42, 4},
        {"R32_SINT", 43, 4},           {"B8G8R8A8_UNORM", 87, 4},
    };

    constexpr uint32_t APPEND_ALIGNED = 0xFFFFFFFFu;

    const char* const PROFILES[] = {"vs_4_0", "ps_4_0", "gs_4_0", "vs_5_0", "ps_5_0", "gs_5_0"};

    bool ReadFile(const std::string& path, std::string& bytes)
    {
        std::ifstream stream(path, std::ios::binary);
        if (!stream)
            return false;
        bytes.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
        return !stream.bad();
    }

    bool WriteFile(const std::string& path, const std::string& bytes)
    {
        std::ofstream stream(path, std::ios::binary | std::ios::trunc);
        stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        stream.close();
        return !stream.fail();
    }

    void AppendU32(std::string& out, uint32_t uiValue)
    {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>((uiValue >> (8 * i)) & 0xFF));
    }

    std::string FolderOf(const std::string& path)
    {
        const size_t uiSlash = path.find_last_of("/\\");
        return uiSlash == std::string::npos ? std::string() : path.substr(0, uiSlash + 1);
    }

    std::string Trim(const std::string& text)
    {
        const size_t uiBegin = text.find_first_not_of(" \t\r\n");
        if (uiBegin == std::string::npos)
            return std::string();
        const size_t uiEnd = text.find_last_not_of(" \t\r\n");
        return text.substr(uiBegin, uiEnd - uiBegin + 1);
    }

    // The text after "// <key>:" on a line, or false.
    bool ReadDirective(const std::string& line, const char* szKey, std::string& value)
    {
        std::string text = Trim(line);
        if (text.compare(0, 2, "//") != 0)
            return false;
        text = Trim(text.substr(2));
        const size_t uiKey = std::strlen(szKey);
        if (text.size() <= uiKey || text.compare(0, uiKey, szKey) != 0 || text[uiKey] != ':')
            return false;
        value = Trim(text.substr(uiKey + 1));
        return true;
    }

    void PrintError(const std::string& source, int iLine, const std::string& message)
    {
        std::fprintf(stderr, "%s(%d): error: %s\n", source.c_str(), iLine, message.c_str());
    }

    // #include "x" resolves beside the file that includes it.
    class CIncludeBesideParent : public ID3DInclude
    {
    public:
        explicit CIncludeBesideParent(const std::string& sourcePath) : m_TopFolder(FolderOf(sourcePath)) {}
        ~CIncludeBesideParent()
        {
            for (auto& entry : m_Open)
                delete[] static_cast<const char*>(entry.first);
        }

        HRESULT STDMETHODCALLTYPE Open(D3D_INCLUDE_TYPE /*type*/, LPCSTR szFileName, LPCVOID pParentData, LPCVOID* ppData, UINT* puiBytes) override
        {
            std::string folder = m_TopFolder;
            const auto parent = m_Open.find(pParentData);
            if (parent != m_Open.end())
                folder = parent->second;
            const std::string path = folder + szFileName;
            std::string bytes;
            if (!ReadFile(path, bytes))
                return E_FAIL;
            char* pData = new char[bytes.size() + 1];
            std::memcpy(pData, bytes.data(), bytes.size());
            pData[bytes.size()] = '\0';
            m_Open[pData] = FolderOf(path);
            *ppData = pData;
            *puiBytes = static_cast<UINT>(bytes.size());
            return S_OK;
        }

        HRESULT STDMETHODCALLTYPE Close(LPCVOID pData) override
        {
            const auto entry = m_Open.find(pData);
            if (entry != m_Open.end())
            {
                delete[] static_cast<const char*>(entry->first);
                m_Open.erase(entry);
            }
            return S_OK;
        }

    private:
        std::string m_TopFolder;
        std::map<LPCVOID, std::string> m_Open;
    };

    bool ParseFormat(const std::string& text, uint32_t& uiFormat)
    {
        for (const SFormatName& row : FORMAT_NAMES)
            if (text == row.m_szName)
            {
                uiFormat = row.m_uiFormat;
                return true;
            }
        char* pEnd = nullptr;
        const unsigned long ulValue = std::strtoul(text.c_str(), &pEnd, 10);
        if (text.empty() || *pEnd != '\0')
            return false;
        uiFormat = static_cast<uint32_t>(ulValue);
        return true;
    }

    bool ParseUnsigned(const std::string& text, uint32_t& uiValue)
    {
        char* pEnd = nullptr;
        const unsigned long ulValue = std::strtoul(text.c_str(), &pEnd, 10);
        if (text.empty() || *pEnd != '\0')
            return false;
        uiValue = static_cast<uint32_t>(ulValue);
        return true;
    }

    // "// element:" lines; false (with a message) when one cannot be read.
    bool ReadElementLines(const std::string& source, const std::string& text, std::vector<SElement>& elements)
    {
        std::istringstream lines(text);
        std::string line;
        int iLine = 0;
        while (std::getline(lines, line))
        {
            ++iLine;
            std::string value;
            if (!ReadDirective(line, "element", value))
                continue;
            std::istringstream fields(value);
            std::string field[7];
            std::string extra;
            for (std::string& f : field)
                fields >> f;
            fields >> extra;
            SElement element;
            element.m_strSemantic = field[0];
            bool bRead = !field[6].empty() && extra.empty() && ParseUnsigned(field[1], element.m_uiValues[0]) &&
                         ParseFormat(field[2], element.m_uiValues[1]) && ParseUnsigned(field[3], element.m_uiValues[2]) &&
                         ParseUnsigned(field[5], element.m_uiValues[4]) && ParseUnsigned(field[6], element.m_uiValues[5]);
            if (bRead)
            {
                if (field[4] == "append")
                    element.m_uiValues[3] = APPEND_ALIGNED;
                else
                    bRead = ParseUnsigned(field[4], element.m_uiValues[3]);
            }
            if (!bRead)
            {
                PrintError(source, iLine, "element line: expected <semantic> <index> <format> <slot> <offset> <class> <step rate>");
                return false;
            }
            elements.push_back(element);
        }
        return true;
    }

    // The input signature as elements of slot 0, packed in order; false when it cannot be reflected or holds an
    // input that has no plain 32-bit format.
    bool ReflectElements(const std::string& source, ID3DBlob* pCode, std::vector<SElement>& elements)
    {
        ID3D11ShaderReflection* pReflection = nullptr;
        if (FAILED(D3DReflect(pCode->GetBufferPointer(), pCode->GetBufferSize(), IID_ID3D11ShaderReflection, reinterpret_cast<void**>(&pReflection))) ||
            pReflection == nullptr)
        {
            PrintError(source, 1, "D3DReflect could not read the compiled shader's input signature");
            return false;
        }
        D3D11_SHADER_DESC desc{};
        bool bRead = SUCCEEDED(pReflection->GetDesc(&desc));
        uint32_t uiOffset = 0;
        for (UINT i = 0; bRead && i < desc.InputParameters; ++i)
        {
            D3D11_SIGNATURE_PARAMETER_DESC input{};
            if (FAILED(pReflection->GetInputParameterDesc(i, &input)))
            {
                bRead = false;
                break;
            }
            if (input.SystemValueType != D3D_NAME_UNDEFINED)
                continue;
            uint32_t uiComponents = 0;
            for (uint32_t uiBit = 0; uiBit < 4; ++uiBit)
                if (input.Mask & (1u << uiBit))
                    uiComponents = uiBit + 1;
            // DXGI's 32-bit formats by component count: float, uint, sint.
            static const uint32_t FORMATS[3][4] = {{41, 16, 6, 2}, {42, 17, 7, 3}, {43, 18, 8, 4}};
            int iType = -1;
            switch (input.ComponentType)
            {
                case D3D_REGISTER_COMPONENT_FLOAT32: iType = 0; break;
                case D3D_REGISTER_COMPONENT_UINT32: iType = 1; break;
                case D3D_REGISTER_COMPONENT_SINT32: iType = 2; break;
                default: break;
            }
            if (iType < 0 || uiComponents == 0)
            {
                PrintError(source, 1, std::string("input ") + input.SemanticName + " has no 32-bit format; list the elements with // element: lines");
                bRead = false;
                break;
            }
            SElement element;
            element.m_strSemantic = input.SemanticName;
            element.m_uiValues[0] = input.SemanticIndex;
            element.m_uiValues[1] = FORMATS[iType][uiComponents - 1];
            element.m_uiValues[2] = 0;
            element.m_uiValues[3] = uiOffset;
            element.m_uiValues[4] = 0;
            element.m_uiValues[5] = 0;
            uiOffset += 4 * uiComponents;
            elements.push_back(element);
        }
        pReflection->Release();
        return bRead;
    }

    std::string MakeInputLayoutBlob(const std::vector<SElement>& elements)
    {
        std::string blob;
        AppendU32(blob, static_cast<uint32_t>(elements.size()));
        for (const SElement& element : elements)
        {
            AppendU32(blob, static_cast<uint32_t>(element.m_strSemantic.size()));
            blob += element.m_strSemantic;
            for (uint32_t uiValue : element.m_uiValues)
                AppendU32(blob, uiValue);
        }
        return blob;
    }

    std::string InputLayoutPath(const std::string& csoPath)
    {
        const size_t uiDot = csoPath.find_last_of('.');
        const size_t uiSlash = csoPath.find_last_of("/\\");
        const bool bHasExtension = uiDot != std::string::npos && (uiSlash == std::string::npos || uiDot > uiSlash);
        return (bHasExtension ? csoPath.substr(0, uiDot) : csoPath) + ".il";
    }

    int Compile(const std::string& sourcePath, const std::string& csoPath)
    {
        const std::string ilPath = InputLayoutPath(csoPath);
        // Whatever happens, no stale output of an earlier run survives.
        DeleteFileA(csoPath.c_str());
        DeleteFileA(ilPath.c_str());

        std::string text;
        if (!ReadFile(sourcePath, text))
        {
            std::fprintf(stderr, "%s: error: cannot read the shader source\n", sourcePath.c_str());
            return 1;
        }
        std::string firstLine = text.substr(0, text.find('\n'));
        std::string profile;
        bool bKnownProfile = false;
        if (ReadDirective(firstLine, "profile", profile))
            for (const char* szProfile : PROFILES)
                bKnownProfile = bKnownProfile || profile == szProfile;
        if (!bKnownProfile)
        {
            PrintError(sourcePath, 1, "the first line must name the profile: // profile: vs_4_0 (or ps_4_0, gs_4_0, vs_5_0, ps_5_0, gs_5_0)");
            return 1;
        }
        const bool bVertexShader = profile.compare(0, 3, "vs_") == 0;

        std::vector<SElement> elements;
        if (!ReadElementLines(sourcePath, text, elements))
            return 1;
        const bool bListedElements = !elements.empty();

        CIncludeBesideParent include(sourcePath);
        ID3DBlob* pCode = nullptr;
        ID3DBlob* pMessages = nullptr;
        const HRESULT hr = D3DCompile(text.data(), text.size(), sourcePath.c_str(), nullptr, &include, "main", profile.c_str(),
                                      D3DCOMPILE_ENABLE_STRICTNESS | D3DCOMPILE_OPTIMIZATION_LEVEL3, 0, &pCode, &pMessages);
        if (pMessages != nullptr)
        {
            std::fwrite(pMessages->GetBufferPointer(), 1, pMessages->GetBufferSize(), stderr);
            std::fputc('\n', stderr);
            pMessages->Release();
        }
        if (FAILED(hr) || pCode == nullptr)
        {
            std::fprintf(stderr, "%s: error: the shader did not compile (profile %s, entry main)\n", sourcePath.c_str(), profile.c_str());
            if (pCode != nullptr)
                pCode->Release();
            return 1;
        }

        bool bDone = true;
        if (bVertexShader && !bListedElements)
            bDone = ReflectElements(sourcePath, pCode, elements);
        if (bDone)
        {
            std::string cso;
            AppendU32(cso, static_cast<uint32_t>(pCode->GetBufferSize()));
            cso.append(static_cast<const char*>(pCode->GetBufferPointer()), pCode->GetBufferSize());
            bDone = WriteFile(csoPath, cso) && (!bVertexShader || WriteFile(ilPath, MakeInputLayoutBlob(elements)));
            if (!bDone)
                std::fprintf(stderr, "%s: error: cannot write %s\n", sourcePath.c_str(), csoPath.c_str());
        }
        pCode->Release();
        if (!bDone)
        {
            DeleteFileA(csoPath.c_str());
            DeleteFileA(ilPath.c_str());
            return 1;
        }
        return 0;
    }
}

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: kv_shadercompile <source.hlsl> <output.cso>\n");
        return 2;
    }
    return Compile(argv[1], argv[2]);
}
