/*
 * Collects the constant buffers and shader resources of one shader stage and deletes them with the
 * shader. They are added by pointer and belong to the shader from then on; a vertex shader owns
 * its input layout too.
 */
#include "Graphics/kv_Shader.h"

#include "Core/kv_String.h"
#include "Graphics/kv_InputLayout.h"
#include "Graphics/kv_ShaderVariable.h"

namespace Korvane
{
    CShader::CShader(int32_t iStage) : m_iStage(iStage) {}

    CShader::~CShader()
    {
        m_ConstantBuffers.DeleteAll();
        m_ShaderResources.DeleteAll();
        // Class instances are never filled: only the block goes.
    }

    void CShader::AddConstantBuffer(SPipelineStageConstantBuffer* pBuffer) { m_ConstantBuffers.Add(pBuffer); }

    void CShader::AddShaderResource(SShaderResource* pResource) { m_ShaderResources.Add(pResource); }

    SShaderResource* CShader::FindShaderResource(const std::string& name) const
    {
        // Null entries are skipped and the first match wins, whatever the letter case of the name.
        for (SShaderResource* pResource : m_ShaderResources)
            if (pResource != nullptr && EqualsNoCase(pResource->GetName(), name))
                return pResource;
        return nullptr;
    }

    CVertexShader::~CVertexShader() { delete m_pInputLayout; }

    void CVertexShader::SetInputLayout(CInputLayout* pInputLayout)
    {
        // Setting the same layout again must not delete it.
        if (pInputLayout != m_pInputLayout)
            delete m_pInputLayout;
        m_pInputLayout = pInputLayout;
    }
}
