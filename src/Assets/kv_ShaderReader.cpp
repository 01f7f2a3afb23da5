/*
 * Turns the shader entities of a script into device shaders and files them in a registry.
 * ReadShaderScript picks entities by category and hands them to a reader per stage, which fetches
 * the blobs from the package, asks the device for the shader, then attaches constant buffers and
 * resources before filing it. A shader that fails on the way is skipped and the loop goes on with
 * the next entity. The context is shared by these steps and needs a device and a registry; without
 * a package reader no shader is made.
 */
#include "Assets/kv_ShaderReader.h"

#include "Assets/kv_ScriptDocument.h"
#include "Assets/kv_ShaderBlob.h"
#include "Content/kv_Entity.h"
#include "Content/kv_PakReader.h"
#include "Content/kv_Script.h"
#include "Core/kv_Message.h"
#include "Core/kv_String.h"
#include "Graphics/kv_BufferDesc.h"
#include "Graphics/kv_ConstantBuffer.h"
#include "Graphics/kv_GraphicsDevice.h"
#include "Graphics/kv_GraphicsResources.h"
#include "Graphics/kv_InputLayout.h"
#include "Graphics/kv_Shader.h"
#include "Graphics/kv_ShaderBytecode.h"
#include "Graphics/kv_ShaderVariable.h"
#include "Scene/kv_VariableType.h"

#include <cstring>

namespace Korvane
{
    namespace
    {
        // ReadShaderScript tells the stages apart by position in this list, so its order must
        // match the branches there.
        const char* const SHADER_CATEGORIES[] = {"vertex_shader", "geometry_shader", "pixel_shader"};

        // The whole entry of the key, or false when the package has none.
        bool ReadEntry(CPakReader& pak, const std::string& strKey, std::vector<uint8_t>& bytes)
        {
            const SPakEntry* pEntry = pak.FindEntry(strKey);
            // The lookup supplies the size and the seek places the reader at the entry, so both
            // have to succeed before the read.
            if (pEntry == nullptr || !pak.Seek(strKey))
                return false;
            return pak.ReadBytes(bytes, pEntry->m_ullSize);
        }

        bool LoadBytecode(const std::string& strShaderName, const std::string& strKey, CPakReader& pak, SShaderBytecode& bytecode)
        {
            std::vector<uint8_t> entry;
            if (!ReadEntry(pak, strKey, entry))
            {
                SetLastMessage("Shader %s skipped: no compiled shader %s in the package", strShaderName.c_str(), strKey.c_str());
                return false;
            }
            std::string strError;
            // The blob reader copies the bytes out, so the entry buffer can go when this function
            // returns.
            if (!ReadShaderBytecodeBlob(entry.data(), entry.size(), bytecode, strError))
            {
                SetLastMessage("Shader %s skipped: compiled shader %s is damaged (%s)", strShaderName.c_str(), strKey.c_str(), strError.c_str());
                return false;
            }
            return true;
        }

        bool LoadInputLayout(const std::string& strShaderName, const std::string& strKey, CPakReader& pak,
                             std::vector<SInputElementDesc>& elements)
        {
            std::vector<uint8_t> entry;
            if (!ReadEntry(pak, strKey, entry))
            {
                SetLastMessage("Shader %s skipped: no input layout %s in the package", strShaderName.c_str(), strKey.c_str());
                return false;
            }
            std::string strError;
            if (!ReadInputLayoutBlob(entry.data(), entry.size(), elements, strError))
            {
                SetLastMessage("Shader %s skipped: input layout %s is damaged (%s)", strShaderName.c_str(), strKey.c_str(), strError.c_str());
                return false;
            }
            return true;
        }

        // Loose scripts carry no compiled shaders: the shaders they declare are
        // not made, and whatever names them finds nothing.
        bool CanLoadBlobs(const CEntity& entity, const SShaderReadContext& context)
        {
            // No message is set here, unlike for the missing package reader below: without a
            // device or registry the shader is skipped silently.
            if (context.m_pDevice == nullptr || context.m_pRegistry == nullptr)
                return false;
            if (context.m_pPakReader == nullptr)
            {
                SetLastMessage("Shader %s skipped: compiled shaders are read from the content package only", entity.GetNameRef().c_str());
                return false;
            }
            return true;
        }

        // Names the new shader, reads its description and files it.
        template <class TShader>
        TShader* Complete(TShader* pShader, const CEntity& entity, const SShaderReadContext& context,
                          TShader* (CGraphicsDeviceChildren::*pfnAdd)(TShader*))
        {
            // Name and description are set before filing, so the registry receives a finished
            // shader. The pointer given back is whatever the add method returns.
            pShader->SetName(entity.GetNameRef());
            ReadShaderDescription(entity, *pShader, *context.m_pDevice);
            return (context.m_pRegistry->*pfnAdd)(pShader);
        }

        template <class TShader>
        TShader* ReadStageShader(const CEntity& entity, const SShaderReadContext& context, int32_t iStage,
                                 TShader* (CGraphicsDeviceChildren::*pfnAdd)(TShader*))
        {
            // Checked first because the code below dereferences the device and the package reader
            // without another test.
            if (!CanLoadBlobs(entity, context))
                return nullptr;
            SShaderBytecode bytecode;
            if (!LoadBytecode(entity.GetNameRef(), GetShaderBlobKey(context.m_strShaderFolder, entity, ".cso"), *context.m_pPakReader, bytecode))
                return nullptr;
            CShader* pMade = context.m_pDevice->CreateShader(bytecode, iStage);
            // The cast yields null both when the device made nothing and when it made a shader of
            // another type. The delete covers the second case and does nothing for the first.
            TShader* pShader = dynamic_cast<TShader*>(pMade);
            if (pShader == nullptr)
            {
                delete pMade;
                SetLastMessage("Shader %s skipped: the device could not make it", entity.GetNameRef().c_str());
                return nullptr;
            }
            return Complete(pShader, entity, context, pfnAdd);
        }
    }

    std::string GetShaderBlobKey(const std::string& strShaderFolder, const CEntity& entity, const char* szExtension)
    {
        std::string strFile = entity.GetPropertyValueAsString("file");
        ToLower(strFile);
        return strShaderFolder + strFile + szExtension;
    }

    uint32_t LoadShaderScript(const std::string& strPath, const SShaderReadContext& context)
    {
        CScript script;
        // The same path serves as package key and as loose file name; OpenScript uses just one of
        // them, depending on the reader.
        OpenScript(context.m_pPakReader, strPath, script, strPath);
        return ReadShaderScript(script, context);
    }

    uint32_t ReadShaderScript(const CScript& script, const SShaderReadContext& context)
    {
        uint32_t uiFiled = 0;
        // Every vertex shader, then every geometry shader, then every pixel shader.
        for (const char* szCategory : SHADER_CATEGORIES)
        {
            // The whole script is walked once per category, so filing order follows stage first
            // and script order second. A script listing pixel A, vertex B, pixel C is read as B,
            // A, C.
            for (uint32_t i = 0; i < script.GetEntityCount(); ++i)
            {
                const CEntity* pEntity = script.GetEntityAt(i);
                if (pEntity == nullptr || !EqualsNoCase(pEntity->GetCategoryRef(), szCategory))
                    continue;
                CShader* pShader = nullptr;
                // Comparing pointers is enough, since szCategory is a copy of one of the array's
                // own elements and not text from the script.
                if (szCategory == SHADER_CATEGORIES[0])
                    pShader = ReadVertexShader(*pEntity, context);
                else if (szCategory == SHADER_CATEGORIES[1])
                    pShader = ReadGeometryShader(*pEntity, context);
                else
                    pShader = ReadPixelShader(*pEntity, context);
                // A null result means the shader was skipped, so the total can be lower than the
                // number of matching entities.
                if (pShader != nullptr)
                    ++uiFiled;
            }
        }
        return uiFiled;
    }

    CVertexShader* ReadVertexShader(const CEntity& entity, const SShaderReadContext& context)
    {
        if (!CanLoadBlobs(entity, context))
            return nullptr;
        SShaderBytecode bytecode;
        std::vector<SInputElementDesc> elements;
        // The input layout is not looked up once the bytecode has failed, so the message left
        // behind names the first blob that was missing or damaged.
        if (!LoadBytecode(entity.GetNameRef(), GetShaderBlobKey(context.m_strShaderFolder, entity, ".cso"), *context.m_pPakReader, bytecode) ||
            !LoadInputLayout(entity.GetNameRef(), GetShaderBlobKey(context.m_strShaderFolder, entity, ".il"), *context.m_pPakReader, elements))
            return nullptr;
        // No cast or delete is needed as in ReadStageShader, because this call already returns the
        // vertex type.
        CVertexShader* pShader = context.m_pDevice->CreateVertexShader(bytecode, elements);
        if (pShader == nullptr)
        {
            SetLastMessage("Shader %s skipped: the device could not make it", entity.GetNameRef().c_str());
            return nullptr;
        }
        return Complete(pShader, entity, context, &CGraphicsDeviceChildren::AddVertexShader);
    }

    CGeometryShader* ReadGeometryShader(const CEntity& entity, const SShaderReadContext& context)
    {
        return ReadStageShader(entity, context, STAGE_GEOMETRY, &CGraphicsDeviceChildren::AddGeometryShader);
    }

    CPixelShader* ReadPixelShader(const CEntity& entity, const SShaderReadContext& context)
    {
        return ReadStageShader(entity, context, STAGE_PIXEL, &CGraphicsDeviceChildren::AddPixelShader);
    }

    void ReadShaderDescription(const CEntity& entity, CShader& shader, CGraphicsDevice& device)
    {
        for (uint32_t i = 0; i < entity.GetChildEntityCount(); ++i)
        {
            const CEntity* pChild = entity.GetChildEntityAt(i);
            if (pChild == nullptr)
                continue;
            if (EqualsNoCase(pChild->GetCategoryRef(), "CBUFFER"))
            {
                SPipelineStageConstantBuffer* pBuffer = new SPipelineStageConstantBuffer();
                // Variables go in first because the buffer's byte size, used for both copies
                // below, is derived from them.
                for (uint32_t j = 0; j < pChild->GetChildEntityCount(); ++j)
                {
                    const CEntity* pVariable = pChild->GetChildEntityAt(j);
                    if (pVariable != nullptr && EqualsNoCase(pVariable->GetCategoryRef(), "VARIABLE"))
                        ReadShaderVariable(*pVariable, *pBuffer);
                }
                // The tight sum: the back end rounds the GPU width up to what its
                // API requires; the CPU copy and the upload keep this size.
                const SBufferDesc desc = MakeConstantBufferDesc(pBuffer->GetByteSize());
                CConstantBufferGPU* pGPU = device.CreateConstantBuffer(desc, pChild->GetNameRef());
                // A failed GPU buffer does not drop the constant buffer: the null is stored and
                // the CPU copy is still made and added. Register 0 is used when the script names
                // none.
                if (pGPU != nullptr)
                    pGPU->SetRegister(pChild->HasProperty("REGISTER") ? pChild->GetPropertyValueAsUInt("REGISTER") : 0);
                pBuffer->SetBufferGPU(pGPU);
                pBuffer->SetBufferCPU(new CConstantBufferCPU(desc));
                shader.AddConstantBuffer(pBuffer);
            }
            else if (EqualsNoCase(pChild->GetCategoryRef(), "SHADER_RESOURCE"))
            {
                const int32_t iRegister = pChild->HasProperty("REGISTER") ? pChild->GetPropertyValueAsInt("REGISTER") : 0;
                shader.AddShaderResource(new SShaderResource(pChild->GetNameRef(), iRegister));
            }
        }
    }

    void ReadShaderVariable(const CEntity& entity, SPipelineStageConstantBuffer& buffer)
    {
        // A missing TYPE or SEMANTIC reaches its parser as empty text, so the parser decides what
        // it means.
        const int iType = ParseVariableType(entity.HasProperty("TYPE") ? entity.GetPropertyValueAsString("TYPE") : std::string());
        const int32_t iSemantic = SemanticFromName(entity.HasProperty("SEMANTIC") ? entity.GetPropertyValueAsString("SEMANTIC") : std::string());
        const std::string property = entity.HasProperty("PROPERTY") ? entity.GetPropertyValueAsString("PROPERTY") : std::string();
        SShaderVariable& variable = buffer.AddVariable(iType, iSemantic, property);
        variable.SetName(entity.GetNameRef());
    }
}
