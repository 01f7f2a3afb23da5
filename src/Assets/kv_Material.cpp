/*
 * Connects materials to the variables of their technique state and writes colours, lights, camera
 * and matrices into them. Setting a state clears the old bindings and offers the new variables to
 * BindVariable, which keeps those whose name and type fit. The update methods and SetDefaults then
 * write through the kept pointers and skip the null ones, so a technique may lack any of these
 * variables. ReadGraphicsMaterial creates a lit or unlit material from a script entity and looks
 * its state up in the assets manager.
 */
#include "Assets/kv_Material.h"

#include "Assets/kv_AssetReaders.h"
#include "Assets/kv_AssetsManager.h"
#include "Content/kv_Entity.h"
#include "Core/kv_Message.h"
#include "Core/kv_String.h"
#include "Graphics/kv_PerMaterial.h"
#include "Graphics/kv_PerObject.h"
#include "Graphics/kv_PerScene.h"
#include "Graphics/kv_TechniqueState.h"
#include "Scene/kv_EngineNode.h"
#include "Scene/kv_Variable.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Korvane
{
    namespace
    {
        constexpr const char* DIRECTIONAL_LIGHT = "DirectionalLight";
        constexpr const char* POINT_LIGHT = "PointLight";

        // A variable of another type leaves the slot as it was, so that it
        // never undoes a good binding of the same name.
        template <class TVariable>
        void Bind(TVariable*& pSlot, IVariable* pVariable)
        {
            if (TVariable* pTyped = dynamic_cast<TVariable*>(pVariable))
                pSlot = pTyped;
        }

        // A null variable is an ordinary case: the technique has no variable of that name, or one
        // of another type.
        template <class TVariable>
        void SetColor(TVariable* pVariable, float r, float g, float b, float a)
        {
            if (pVariable != nullptr)
                pVariable->SetValue(r, g, b, a);
        }

        void SetMatrix(CVariableFloat4x4* pVariable, const SFloat4x4& value)
        {
            if (pVariable != nullptr)
                pVariable->SetValue(value);
        }

        // "DirectionalLight" + i + ".Direction", i = 0, 1, 2; -1 for none.
        int DirectionalLightSlot(const std::string& property)
        {
            // The longest name made here, "DirectionalLight2.Direction", has 27 characters and a
            // terminator, so 40 bytes hold it with room to spare.
            char szName[40];
            for (uint32_t i = 0; i < CGraphicsMaterialLit::DIRECTIONAL_LIGHT_SLOTS; ++i)
            {
                // The whole name has to match, in any case: "directionallight2.direction" gives 2,
                // while "DirectionalLight3.Direction" gives -1 because the slots end at 2.
                std::snprintf(szName, sizeof(szName), "%s%u.Direction", DIRECTIONAL_LIGHT, i);
                if (EqualsNoCase(property, szName))
                    return static_cast<int>(i);
            }
            return -1;
        }
    }

    // This runs before the derived material is constructed, so a virtual call made through the
    // pointer during CreatePerMaterial would not reach the derived overrides.
    CGraphicsMaterial::CGraphicsMaterial() : m_pPerMaterial(CreatePerMaterial(this)) {}

    CGraphicsMaterial::~CGraphicsMaterial()
    {
        delete m_pPerMaterial;
    }

    void CGraphicsMaterial::OnTechniqueStateSet(CTechniqueState* /*pState*/)
    {
        // Variables of the previous state may be freed with it.
        m_pAnimatedColor = nullptr;
        // Clearing has to come first, because binding only fills the slots the new state offers. A
        // slot without a counterpart there would otherwise keep its pointer into the previous
        // state.
        ClearBindings();
        BindAllStages();
    }

    void CGraphicsMaterial::SetAnimatedColor(IVariable* pVariable)
    {
        // Calls SetDefaults and not ApplyDefaults, which would save the variable's present value
        // and put it back over the default. An animated colour has to be set again after each
        // change of state, since OnTechniqueStateSet drops it.
        m_pAnimatedColor = pVariable;
        SetDefaults();
    }

    void CGraphicsMaterial::ApplyDefaults()
    {
        // Room for a 4x4 float matrix, 64 bytes; of a larger value only the first 64 bytes are
        // kept. A colour of four floats takes 16.
        uint8_t aSaved[sizeof(float) * 16];
        uint32_t uiSaved = 0;
        if (m_pAnimatedColor != nullptr && m_pAnimatedColor->GetValuePtr() != nullptr)
        {
            uiSaved = std::min<uint32_t>(m_pAnimatedColor->GetByteSize(), sizeof(aSaved));
            std::memcpy(aSaved, m_pAnimatedColor->GetValuePtr(), uiSaved);
        }
        // SetDefaults overwrites every bound colour, the animated one included. If an animation
        // has left diffuse at (1, 0, 0, 1), this makes it white and the copy below restores the
        // red.
        SetDefaults();
        // A size other than zero also proves that the variable and its value pointer were not null
        // above.
        if (uiSaved != 0)
            std::memcpy(m_pAnimatedColor->GetValuePtr(), aSaved, uiSaved);
    }

    // Every pointer taken in BindVariable has to be reset here, or it would outlive the state it
    // belongs to. The description is the material's own and stays.
    void CGraphicsMaterialLit::ClearBindings()
    {
        for (CVariableFloat3*& pLight : m_apDirectionalLight)
            pLight = nullptr;
        m_pPointLight = nullptr;
        m_pCameraPosition = nullptr;
        m_pWorldViewProjection = nullptr;
        m_pWorld = nullptr;
        m_pWorldInverseTranspose = nullptr;
        m_pTex = nullptr;
        m_pAmbient = nullptr;
        m_pDiffuse = nullptr;
        m_pSpecular = nullptr;
        m_pReflect = nullptr;
    }

    void CGraphicsMaterialLit::BindVariable(const std::string& property, IVariable* pVariable)
    {
        // Names are compared without regard to case, and a name that no branch knows is ignored.
        if (EqualsNoCase(property, "Material.Ambient"))
            Bind(m_pAmbient, pVariable);
        else if (EqualsNoCase(property, "Material.Diffuse"))
            Bind(m_pDiffuse, pVariable);
        else if (EqualsNoCase(property, "Material.Specular"))
            Bind(m_pSpecular, pVariable);
        else if (EqualsNoCase(property, "Material.Reflect"))
            Bind(m_pReflect, pVariable);
        else if (EqualsNoCase(property, "Camera.Position"))
            Bind(m_pCameraPosition, pVariable);
        else if (ContainsNoCase(property, DIRECTIONAL_LIGHT))
        {
            // The branch is entered for any name containing "DirectionalLight", so one with
            // another index or member ends here without binding and is not tried against the names
            // below.
            const int iSlot = DirectionalLightSlot(property);
            if (iSlot >= 0)
                Bind(m_apDirectionalLight[iSlot], pVariable);
        }
        else if (ContainsNoCase(property, POINT_LIGHT))
        {
            if (EqualsNoCase(property, "PointLight0.Position"))
                Bind(m_pPointLight, pVariable);
        }
        else if (EqualsNoCase(property, "WorldViewProjection"))
            Bind(m_pWorldViewProjection, pVariable);
        else if (EqualsNoCase(property, "World"))
            Bind(m_pWorld, pVariable);
        else if (EqualsNoCase(property, "WorldInverseTranspose"))
            Bind(m_pWorldInverseTranspose, pVariable);
        else if (EqualsNoCase(property, "Tex"))
            m_pTex = pVariable;
    }

    void CGraphicsMaterialLit::SetDefaults()
    {
        SetColor(m_pAmbient, 0.1f, 0.1f, 0.1f, 1.0f);
        SetColor(m_pDiffuse, 1.0f, 1.0f, 1.0f, 1.0f);
        SetColor(m_pSpecular, 1.0f, 1.0f, 1.0f, 1.0f);
        SetColor(m_pReflect, 0.0f, 0.0f, 0.0f, 1.0f);
    }

    void CGraphicsMaterialLit::UpdateSceneVariables(const CPerScene& perScene)
    {
        if (m_pCameraPosition != nullptr)
            m_pCameraPosition->SetValue(perScene.GetCameraPosition());
        // The count is compared as a signed number, so zero or less writes nothing. With a count
        // of 1 only slot 0 is written, and slots 1 and 2 keep their earlier values; with 5 the
        // loop stops after slot 2.
        const int iDirectional = perScene.GetDirectionalLightCount();
        for (uint32_t i = 0; i < DIRECTIONAL_LIGHT_SLOTS && static_cast<int>(i) < iDirectional; ++i)
            if (m_apDirectionalLight[i] != nullptr)
                m_apDirectionalLight[i]->SetValue(perScene.GetDirectionalLightDirection(i));
        // One point-light variable: only slot 0 is ever written.
        if (m_pPointLight != nullptr && perScene.GetPointLightCount() > 0)
            m_pPointLight->SetValue(perScene.GetPointLightPosition(0));
    }

    void CGraphicsMaterialLit::UpdateObjectVariables(const CPerObject& perObject)
    {
        SetMatrix(m_pWorldViewProjection, perObject.GetWorldViewProjection());
        SetMatrix(m_pWorld, perObject.GetWorld());
        SetMatrix(m_pWorldInverseTranspose, perObject.GetWorldInverseTranspose());
    }

    // The result belongs to the technique state and is null while that colour is unbound. It must
    // be looked up again after the state changes.
    IVariable* CGraphicsMaterialLit::FindAnimatedValue(const std::string& strName)
    {
        if (EqualsNoCase(strName, "Material.Ambient"))
            return m_pAmbient;
        if (EqualsNoCase(strName, "Material.Diffuse"))
            return m_pDiffuse;
        if (EqualsNoCase(strName, "Material.Specular"))
            return m_pSpecular;
        if (EqualsNoCase(strName, "Material.Reflect"))
            return m_pReflect;
        return nullptr;
    }

    void CGraphicsMaterialUnlit::BindVariable(const std::string& property, IVariable* pVariable)
    {
        // The technique calls this variable "Color", while animations ask FindAnimatedValue for
        // "Material.Color"; the two names are not interchangeable.
        if (EqualsNoCase(property, "Color"))
            Bind(m_pColor, pVariable);
    }

    void CGraphicsMaterialUnlit::SetDefaults()
    {
        // The description is read at each call, so a colour changed through GetDesc shows after
        // the next defaults. Alpha is fixed at 1.
        SetColor(m_pColor, m_Desc.m_Color.m_fRed, m_Desc.m_Color.m_fGreen, m_Desc.m_Color.m_fBlue, 1.0f);
    }

    IVariable* CGraphicsMaterialUnlit::FindAnimatedValue(const std::string& strName)
    {
        return EqualsNoCase(strName, "Material.Color") ? m_pColor : nullptr;
    }

    // The caller owns the result. A state that cannot be found does not stop the material from
    // being returned; it is reported and the material is left with a null state.
    CGraphicsMaterial* ReadGraphicsMaterial(const CEntity& entity, CAssetsManager* pManager)
    {
        const std::string strType = entity.GetPropertyValueAsString("TYPE");
        CGraphicsMaterial* pMaterial = nullptr;
        if (EqualsNoCase(strType, "LIT"))
        {
            pMaterial = new CGraphicsMaterialLit();
            // The base class starts with GRAPHICS_MATERIAL_NONE and the constructors do not change
            // it, so the type has to be set beside each creation.
            pMaterial->SetMaterialType(GRAPHICS_MATERIAL_LIT);
        }
        else if (EqualsNoCase(strType, "UNLIT"))
        {
            pMaterial = new CGraphicsMaterialUnlit();
            pMaterial->SetMaterialType(GRAPHICS_MATERIAL_UNLIT);
        }
        else
        {
            SetLastMessage("%s %s: TYPE \"%s\" is neither LIT nor UNLIT, the material is skipped", entity.GetCategoryRef().c_str(),
                           entity.GetNameRef().c_str(), strType.c_str());
            return nullptr;
        }
        pMaterial->SetName(entity.GetNameRef());
        // Without the property or without a manager no state is set and no message is given.
        if (entity.HasProperty("TECHNIQUE_STATE") && pManager != nullptr)
        {
            const std::string strState = entity.GetPropertyValueAsString("TECHNIQUE_STATE");
            // The lookup happens once, during reading, so the state has to be in the manager
            // before the material is read. An object of another class counts as not found.
            auto* pState = dynamic_cast<CTechniqueState*>(pManager->FindTechniqueState(strState));
            pMaterial->SetTechniqueState(pState);
            if (pState == nullptr)
                SetUnresolvedNameMessage((entity.GetCategoryRef() + " " + entity.GetNameRef()).c_str(), "TECHNIQUE_STATE", strState.c_str(),
                                         "what it covers is not drawn");
        }
        return pMaterial;
    }

    CNamed* ReadGraphicsMaterialAsset(const SAssetReadContext& context)
    {
        if (context.m_pEntity == nullptr)
            return nullptr;
        // The node serves as the manager when the context names none. If both are null, the
        // material is still read, but its TECHNIQUE_STATE is not looked up.
        CAssetsManager* pManager = context.m_pAssetsManager != nullptr ? context.m_pAssetsManager : context.m_pNode;
        return ReadGraphicsMaterial(*context.m_pEntity, pManager);
    }

    void RegisterGraphicsMaterialReader()
    {
        SetAssetReader("GRAPHICS_MATERIAL", &ReadGraphicsMaterialAsset);
    }
}
