#include "Graphics/kv_AssetsFactoryGraphics.h"

#include "Assets/kv_AssetsManager.h"
#include "Assets/kv_CameraAsset.h"
#include "Core/kv_Assert.h"
#include "Graphics/kv_LightDx11.h"
#include "Graphics/kv_TransformDx.h"
#include "Graphics/kv_TransformStack.h"

namespace Korvane
{
    namespace
    {
        // The only implementation: everything it makes is either plain data
        // or built on the engine's math layer, so one class serves the
        // Direct3D 11 and the null back end alike.
        class CAssetsFactoryGraphicsDx11 : public CAssetsFactoryGraphics
        {
        };

        CAssetsFactoryGraphicsDx11 g_Factory;

        // A scene files cameras and lights by kind once more; a plain
        // manager (the opus) does not, and would never release them: there
        // the typed list takes them.
        template <class TAsset>
        TAsset* Register(CAssetsManager* pManager, TAsset* pAsset, const CArrayPtr<CAsset>& (CAssetsManager::*pfnList)() const,
                         void (CAssetsManager::*pfnAdd)(CAsset*))
        {
            KV_ASSERT(pAsset != nullptr);
            if (pManager == nullptr)
            {
                delete pAsset;
                return nullptr;
            }
            pManager->AddAsset(pAsset);
            if (!(pManager->*pfnList)().Contains(pAsset))
                (pManager->*pfnAdd)(pAsset);
            return pAsset;
        }
    }

    CTransformStack* CAssetsFactoryGraphics::CreateTransformStack(CAssetsManager* /*pManager*/)
    {
        return new CTransformStackDx();
    }

    CLightAsset* CAssetsFactoryGraphics::CreatePointLight(CAssetsManager* pManager)
    {
        return CreateLight(pManager, LIGHT_TYPE_POINT);
    }

    CLightAsset* CAssetsFactoryGraphics::CreateLight(CAssetsManager* pManager, int iLightType)
    {
        return Register<CLightAsset>(pManager, new CLightDx11(iLightType), &CAssetsManager::GetLightAssets, &CAssetsManager::AddLightAsset);
    }

    CCameraAsset* CAssetsFactoryGraphics::CreateOrthographicCamera(CAssetsManager* pManager)
    {
        return Register(pManager, new CCameraAsset(CAMERA_KIND_ORTHOGRAPHIC), &CAssetsManager::GetCameraAssets, &CAssetsManager::AddCameraAsset);
    }

    CCameraAsset* CAssetsFactoryGraphics::CreatePerspectiveCamera(CAssetsManager* pManager)
    {
        return Register(pManager, new CCameraAsset(CAMERA_KIND_PERSPECTIVE), &CAssetsManager::GetCameraAssets, &CAssetsManager::AddCameraAsset);
    }

    CTransform* CAssetsFactoryGraphics::CreateTransform(CAssetsManager* /*pManager*/)
    {
        return new CTransformDx();
    }

    CAssetsFactoryGraphics* GetAssetsFactoryGraphics()
    {
        return &g_Factory;
    }

    CAssetsFactoryGraphics* GetGraphicsFactory(int iMode)
    {
        g_Factory.SetMode(iMode);
        return &g_Factory;
    }
}
