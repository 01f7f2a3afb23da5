#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Korvane
{
    class CEntity;
    class CGraphicsDevice;
    class CGraphicsDeviceChildren;
    class CPakReader;
    class CScript;
    class CShader;
    class CVertexShader;
    class CGeometryShader;
    class CPixelShader;
    struct SInputElementDesc;
    struct SPipelineStageConstantBuffer;
    struct SShaderBytecode;

    // Compiled shader blob (".cso"): u32 byte length n, then n bytes of
    // bytecode. False (and an empty bytecode) when n is 0 or runs past the
    // given bytes; the reason goes to strError.
    bool ReadShaderBytecodeBlob(const uint8_t* pData, size_t uiSize, SShaderBytecode& bytecode, std::string& strError);

    // Input-layout blob (".il"): u32 element count, then per element a u32 name
    // length, the name's bytes and six u32 (semantic index, format, input slot,
    // aligned byte offset, input slot class, instance step rate). False (and no
    // elements) when any count or length runs past the given bytes.
    bool ReadInputLayoutBlob(const uint8_t* pData, size_t uiSize, std::vector<SInputElementDesc>& elements, std::string& strError);

    // Where a shader script's shaders are made and filed.
    struct SShaderReadContext
    {
        CGraphicsDevice* m_pDevice = nullptr;
        CGraphicsDeviceChildren* m_pRegistry = nullptr;
        CPakReader* m_pPakReader = nullptr; // null: loose scripts, no compiled blobs
        std::string m_strShaderFolder;      // the effect folder + "Shaders\"
    };

    // Reads every "vertex_shader", then "geometry_shader", then "pixel_shader"
    // entity of the script at the path (a package key with a package reader),
    // and files each shader made in the registry. Returns how many were filed.
    uint32_t LoadShaderScript(const std::string& strPath, const SShaderReadContext& context);
    uint32_t ReadShaderScript(const CScript& script, const SShaderReadContext& context);

    // Each makes the shader from its blobs and description and files it; null
    // (nothing filed, the reason in the message log) when a blob is missing or
    // damaged, in loose mode, or when the device cannot make the shader.
    CVertexShader* ReadVertexShader(const CEntity& entity, const SShaderReadContext& context);
    CGeometryShader* ReadGeometryShader(const CEntity& entity, const SShaderReadContext& context);
    CPixelShader* ReadPixelShader(const CEntity& entity, const SShaderReadContext& context);

    // The CBUFFER and SHADER_RESOURCE children: constant buffers with their
    // variables, a GPU buffer of the variables' tight byte size (the device
    // rounds it up as its API needs) and a CPU copy of the same size.
    void ReadShaderDescription(const CEntity& entity, CShader& shader, CGraphicsDevice& device);
    void ReadShaderVariable(const CEntity& entity, SPipelineStageConstantBuffer& buffer);

    // The blob package keys of a shader entity: shader folder + lower-cased
    // "file" + ".cso" / ".il".
    std::string GetShaderBlobKey(const std::string& strShaderFolder, const CEntity& entity, const char* szExtension);
}
