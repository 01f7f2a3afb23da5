/*
 * Builds one start-up actor from a table row: first the object and its component, then the name
 * and placement, then the asset the component is bound to. The row's component type and asset kind
 * are read separately, so they have to agree for the binding to happen.
 */
#include "Scene/kv_DefaultActors.h"

#include "Application/kv_Engine.h"
#include "Assets/kv_CameraAsset.h"
#include "Assets/kv_LightAsset.h"
#include "Assets/kv_Object3DData.h"
#include "Graphics/kv_AssetsFactoryGraphics.h"
#include "Scene/kv_CameraComponent.h"
#include "Scene/kv_EngineNode.h"
#include "Scene/kv_LightComponent.h"
#include "Scene/kv_Object3D.h"
#include "Scene/kv_Transform.h"

namespace Korvane
{
    void CreateDefaultActor(CEngineNode& node, const SDefaultActorDesc& actor)
    {
        CEngine* pEngine = GetEngine();
        if (pEngine == nullptr)
            return;
        CObject3D* pObject = pEngine->CreateObject3D(&GetDefaultObject3DData(), node);
        CComponent* pComponent = CEngine::CreateComponent(*pObject, actor.m_iComponentType);
        pObject->SetName(actor.m_szName);
        pObject->SetPosition(actor.m_vPosition);
        // A row with the flag off has its rotation values ignored, even though the table fills
        // them with zeros.
        if (actor.m_bSetRotation)
            pObject->GetLocalTransform()->SetRotationVector(actor.m_vRotation);

        CAssetsFactoryGraphics* pFactory = GetGraphicsFactory(FACTORY_MODE_DEFAULT);
        // At most one of these two casts succeeds. For MAIN_LIGHT, component type 5, the light
        // pointer is the one meant to be set and the camera pointer stays null.
        CCameraComponent* pCamera = dynamic_cast<CCameraComponent*>(pComponent);
        CLightComponent* pLight = dynamic_cast<CLightComponent*>(pComponent);
        switch (actor.m_eAsset)
        {
        case SDefaultActorDesc::ASSET_ORTHOGRAPHIC_CAMERA:
        case SDefaultActorDesc::ASSET_PERSPECTIVE_CAMERA:
        {
            CCameraAsset* pAsset = actor.m_eAsset == SDefaultActorDesc::ASSET_ORTHOGRAPHIC_CAMERA ? pFactory->CreateOrthographicCamera(&node)
                                                                                                 : pFactory->CreatePerspectiveCamera(&node);
            if (pAsset != nullptr)
                pAsset->SetName(actor.m_szName);
            // The asset is made and named first, whether or not there is a camera component to
            // receive it.
            if (pCamera != nullptr)
                pCamera->SetCameraAsset(pAsset);
            break;
        }
        case SDefaultActorDesc::ASSET_DIRECTIONAL_LIGHT:
        {
            CLightAsset* pAsset = pFactory->CreateLight(&node, LIGHT_TYPE_DIRECTIONAL);
            if (pAsset != nullptr)
                pAsset->SetName(actor.m_szName);
            if (pLight != nullptr)
                pLight->SetLightAsset(pAsset);
            break;
        }
        }
    }
}
