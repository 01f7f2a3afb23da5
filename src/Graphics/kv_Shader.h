#pragma once

#include "Core/kv_ArrayPtr.h"
#include "Core/kv_Named.h"
#include "Graphics/kv_GraphicsDevice.h"

#include <cstdint>
#include <string>

namespace Korvane
{
    class CInputLayout;
    struct SPipelineStageConstantBuffer;

    // A texture slot of a shader, as its script names it.
    struct SShaderResource : public CNamed
    {
        SShaderResource() = default;
        SShaderResource(const std::string& name, int32_t iRegister) : CNamed(name), m_iRegister(iRegister) {}
        ~SShaderResource() override = default;

        int32_t GetRegister() const { return m_iRegister; }
        void SetRegister(int32_t iRegister) { m_iRegister = iRegister; }

        int32_t m_iRegister = 0;
    };

    // Never filled; kept so that the shader's record has its full shape.
    struct SShaderClassInstances
    {
    };

    // Compiled bytecode made into a shader of one stage, with the description
    // its script gives of what it expects: constant buffers (their position in
    // the list is how technique states address them) and shader resources.
    // Nothing is reflected from the bytecode. The back end derives one class per
    // stage class below that also holds the native shader.
    class CShader : public CNamed
    {
    public:
        explicit CShader(int32_t iStage);
        // Deletes the constant buffers, then the shader resources.
        ~CShader() override;

        CShader(const CShader&) = delete;
        CShader& operator=(const CShader&) = delete;

        int32_t GetStage() const { return m_iStage; }

        // Both take ownership.
        void AddConstantBuffer(SPipelineStageConstantBuffer* pBuffer);
        void AddShaderResource(SShaderResource* pResource);

        // The first resource whose name equals the given one ignoring case; null
        // when none does.
        SShaderResource* FindShaderResource(const std::string& name) const;

        uint32_t GetConstantBufferCount() const { return m_ConstantBuffers.GetCount(); }
        // Null past the last buffer: a technique state may name more buffers than
        // the shader declares.
        SPipelineStageConstantBuffer* GetConstantBuffer(uint32_t i) const
        {
            return i < m_ConstantBuffers.GetCount() ? m_ConstantBuffers.Get(i) : nullptr;
        }
        const CArrayPtr<SPipelineStageConstantBuffer>& GetConstantBuffers() const { return m_ConstantBuffers; }
        const CArrayPtr<SShaderResource>& GetShaderResources() const { return m_ShaderResources; }

    protected:
        int32_t m_iStage;
        CArrayPtr<SShaderResource> m_ShaderResources;
        CArrayPtr<SPipelineStageConstantBuffer> m_ConstantBuffers;
        CArrayPtr<SShaderClassInstances> m_ClassInstances;
    };

    // A vertex shader owns the input layout made from its own bytecode.
    class CVertexShader : public CShader
    {
    public:
        CVertexShader() : CShader(STAGE_VERTEX) {}
        ~CVertexShader() override;

        CInputLayout* GetInputLayout() const { return m_pInputLayout; }
        // Takes ownership; a layout held before is deleted.
        void SetInputLayout(CInputLayout* pInputLayout);

    protected:
        CInputLayout* m_pInputLayout = nullptr;
    };

    class CGeometryShader : public CShader
    {
    public:
        CGeometryShader() : CShader(STAGE_GEOMETRY) {}
        ~CGeometryShader() override = default;
    };

    class CPixelShader : public CShader
    {
    public:
        CPixelShader() : CShader(STAGE_PIXEL) {}
        ~CPixelShader() override = default;
    };
}
