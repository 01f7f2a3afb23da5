#pragma once

#include "Assets/kv_Asset.h"
#include "Assets/kv_MaterialDesc.h"
#include "Graphics/kv_TechniqueStateUser.h"

#include <cstdint>
#include <string>

namespace Korvane
{
    class CAssetsManager;
    class CEntity;
    class CNamed;
    class CPerMaterial;
    class CPerObject;
    class CPerScene;
    class CVariableFloat3;
    class CVariableFloat4;
    class CVariableFloat4x4;
    class IVariable;
    struct SAssetReadContext;

    enum EGraphicsMaterialType : int
    {
        GRAPHICS_MATERIAL_NONE = 0,
        GRAPHICS_MATERIAL_LIT = 1,
        GRAPHICS_MATERIAL_UNLIT = 2,
    };

    // What a surface draws with. Animations reach a material's values by name.
    class CMaterial : public CAsset
    {
    public:
        CMaterial() : CAsset(ASSET_KIND_MATERIAL) {}
        ~CMaterial() override = default;

        // The variable an animation binding of that name drives, or null.
        virtual IVariable* FindAnimatedValue(const std::string& /*strName*/) { return nullptr; }
    };

    // A material that owns its technique state's binding: the technique's
    // variables are offered to BindVariable when the state is set, and the
    // material keeps the ones it knows.
    class CGraphicsMaterial : public CMaterial, public CTechniqueStateUser
    {
    public:
        CGraphicsMaterial();
        ~CGraphicsMaterial() override;

        CGraphicsMaterial(const CGraphicsMaterial&) = delete;
        CGraphicsMaterial& operator=(const CGraphicsMaterial&) = delete;

        // Once per scene draw and once per object.
        virtual void UpdateSceneVariables(const CPerScene& /*perScene*/) {}
        virtual void UpdateObjectVariables(const CPerObject& /*perObject*/) {}

        // Forgets what the previous state offered, then binds every stage of
        // the new state's first pass.
        void OnTechniqueStateSet(CTechniqueState* pState) override;

        // The state's variable that an animation of the material's colour
        // drives (null: none). It is set to the defaults once, then the
        // animation's values stand over them at every draw.
        void SetAnimatedColor(IVariable* pVariable);
        IVariable* GetAnimatedColor() const { return m_pAnimatedColor; }
        // SetDefaults for a draw: the animated colour keeps what the animation
        // last wrote into it.
        void ApplyDefaults();

        int GetMaterialType() const { return m_iMaterialType; }
        void SetMaterialType(int iType) { m_iMaterialType = iType; }
        CPerMaterial* GetPerMaterial() const { return m_pPerMaterial; }

    protected:
        // Drops every variable taken from the technique state.
        virtual void ClearBindings() {}

        CPerMaterial* m_pPerMaterial = nullptr; // owned
        int m_iMaterialType = GRAPHICS_MATERIAL_NONE;
        IVariable* m_pAnimatedColor = nullptr; // the state's, not owned
    };

    // Ambient, diffuse, specular and reflect colours, the camera, three
    // directional lights, one point light and the object's matrices.
    class CGraphicsMaterialLit : public CGraphicsMaterial
    {
    public:
        static constexpr uint32_t DIRECTIONAL_LIGHT_SLOTS = 3;
        static constexpr uint32_t POINT_LIGHT_SLOTS = 1;

        CGraphicsMaterialLit() = default;
        ~CGraphicsMaterialLit() override = default;

        // A variable whose type is not the one its name calls for binds nothing.
        void BindVariable(const std::string& property, IVariable* pVariable) override;
        // Ambient (0.1, 0.1, 0.1, 1), diffuse and specular white, reflect black.
        void SetDefaults() override;
        // Lights past the block's counts, and past the material's slots, are
        // not written.
        void UpdateSceneVariables(const CPerScene& perScene) override;
        void UpdateObjectVariables(const CPerObject& perObject) override;
        IVariable* FindAnimatedValue(const std::string& strName) override;

        CVariableFloat3* GetDirectionalLightVariable(uint32_t i) const { return i < DIRECTIONAL_LIGHT_SLOTS ? m_apDirectionalLight[i] : nullptr; }
        CVariableFloat3* GetPointLightVariable() const { return m_pPointLight; }
        CVariableFloat3* GetCameraPositionVariable() const { return m_pCameraPosition; }
        CVariableFloat4x4* GetWorldViewProjectionVariable() const { return m_pWorldViewProjection; }
        CVariableFloat4x4* GetWorldVariable() const { return m_pWorld; }
        CVariableFloat4x4* GetWorldInverseTransposeVariable() const { return m_pWorldInverseTranspose; }
        IVariable* GetTexVariable() const { return m_pTex; }
        CVariableFloat4* GetAmbientVariable() const { return m_pAmbient; }
        CVariableFloat4* GetDiffuseVariable() const { return m_pDiffuse; }
        CVariableFloat4* GetSpecularVariable() const { return m_pSpecular; }
        CVariableFloat4* GetReflectVariable() const { return m_pReflect; }
        SMaterialDesc& GetDesc() { return m_Desc; }

    protected:
        void ClearBindings() override;

    private:
        // The technique state's variables, not owned.
        CVariableFloat3* m_apDirectionalLight[DIRECTIONAL_LIGHT_SLOTS] = {};
        CVariableFloat3* m_pPointLight = nullptr;
        CVariableFloat3* m_pCameraPosition = nullptr;
        CVariableFloat4x4* m_pWorldViewProjection = nullptr;
        CVariableFloat4x4* m_pWorld = nullptr;
        CVariableFloat4x4* m_pWorldInverseTranspose = nullptr;
        IVariable* m_pTex = nullptr;
        SMaterialDesc m_Desc;
        CVariableFloat4* m_pAmbient = nullptr;
        CVariableFloat4* m_pDiffuse = nullptr;
        CVariableFloat4* m_pSpecular = nullptr;
        CVariableFloat4* m_pReflect = nullptr;
    };

    // One colour.
    class CGraphicsMaterialUnlit : public CGraphicsMaterial
    {
    public:
        CGraphicsMaterialUnlit() = default;
        ~CGraphicsMaterialUnlit() override = default;

        void BindVariable(const std::string& property, IVariable* pVariable) override;
        // The description's colour with alpha 1.
        void SetDefaults() override;
        IVariable* FindAnimatedValue(const std::string& strName) override;

        CVariableFloat4* GetColorVariable() const { return m_pColor; }
        SMaterialDesc& GetDesc() { return m_Desc; }

    protected:
        void ClearBindings() override { m_pColor = nullptr; }

    private:
        SMaterialDesc m_Desc;
        CVariableFloat4* m_pColor = nullptr; // not owned
    };

    // A "graphics_material" entity: TYPE LIT or UNLIT (any case), named after
    // the entity, bound to the TECHNIQUE_STATE of that name found in the
    // manager (null when absent or not found). The caller files it. Any other
    // TYPE makes nothing: null, so nothing is filed.
    CGraphicsMaterial* ReadGraphicsMaterial(const CEntity& entity, CAssetsManager* pManager);

    // The "GRAPHICS_MATERIAL" slot of the asset readers.
    CNamed* ReadGraphicsMaterialAsset(const SAssetReadContext& context);
    void RegisterGraphicsMaterialReader();
}
