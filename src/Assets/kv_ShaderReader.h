#pragma once

#include "Assets/kv_ShaderBlob.h"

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
