/*
 * Makes engine objects for code that does not know the back end's classes. Meshes, materials,
 * geometries, lights and cameras pass through Register, which gives them to an assets manager;
 * transforms and transform stacks go straight to the caller. The methods for native objects return
 * null here and are virtual, so a derived factory can supply them. The size-based texture methods
 * all lead to CreateTextureWithFormat, so overriding that one method serves them all.
 */
#include "Graphics/kv_AssetsFactoryGraphics.h"

#include "Assets/kv_AssetsManager.h"
#include "Assets/kv_CameraAsset.h"
#include "Assets/kv_Geometry.h"
#include "Assets/kv_Material.h"
#include "Assets/kv_Mesh.h"
#include "Core/kv_Assert.h"
#include "Graphics/kv_LightDx11.h"
#include "Graphics/kv_TransformDx.h"
#include "Graphics/kv_TransformStack.h"

#include <cstdint>

namespace Korvane
{
    namespace
    {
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
                // Nobody would own the asset without a manager, so it is deleted here and callers
                // must be ready for null.
                delete pAsset;
                return nullptr;
            }
            pManager->AddAsset(pAsset);
            // AddAsset may already have put the asset in the typed list. The Contains test keeps
            // it from being entered there twice.
            if (!(pManager->*pfnList)().Contains(pAsset))
                (pManager->*pfnAdd)(pAsset);
            return pAsset;
        }
    }

    CTexture2D* CAssetsFactoryGraphics::CreateTexture(CGraphicsDevice* pContext, uint32_t uiWidth, uint32_t uiHeight, int, int, int, int)
    {
        // The four unnamed values are dropped, and format 0 is passed on.
        return CreateTextureWithFormat(pContext, uiWidth, uiHeight, 0);
    }

    CTexture2D* CAssetsFactoryGraphics::CreateTextureEx(CGraphicsDevice* pContext, uint32_t uiWidth, uint32_t uiHeight, int, int, int)
    {
        return CreateTextureWithFormat(pContext, uiWidth, uiHeight, 0);
    }

    CTexture2D* CAssetsFactoryGraphics::CreateTextureDefault(CGraphicsDevice* pContext, uint32_t uiWidth, uint32_t uiHeight)
    {
        return CreateTextureWithFormat(pContext, uiWidth, uiHeight, 0);
    }

    CTexture2D* CAssetsFactoryGraphics::CreateTextureFormat(CGraphicsDevice* pContext, uint32_t uiWidth, uint32_t uiHeight, int iFormat)
    {
        // Unlike the methods above, this one passes the caller's format on.
        return CreateTextureWithFormat(pContext, uiWidth, uiHeight, iFormat);
    }

    CTexture2D* CAssetsFactoryGraphics::CreateTextureWithFormat(CGraphicsDevice* /*pContext*/, uint32_t /*uiWidth*/, uint32_t /*uiHeight*/,
                                                                int /*iFormat*/)
    {
        // A null result is the normal answer of this base class, not a sign of bad arguments.
        return nullptr;
    }

    CTexture2D* CAssetsFactoryGraphics::CreateTextureFromData(CGraphicsDevice* /*pContext*/, const void* /*pData*/, uint32_t /*uiSize*/)
    {
        return nullptr;
    }

    CTexture2D* CAssetsFactoryGraphics::CreateTextureScaled(CGraphicsDevice* pContext, uint32_t uiWidth, uint32_t uiHeight)
    {
        constexpr uint32_t FACTOR = 10;
        // Tests before multiplying, because unsigned overflow would silently wrap to a small size.
        // The largest side allowed is 429496729, which gives 4294967290; one more would give
        // 4294967300, beyond 32 bits.
        if (uiWidth > UINT32_MAX / FACTOR || uiHeight > UINT32_MAX / FACTOR)
            return nullptr;
        return CreateTextureWithFormat(pContext, FACTOR * uiWidth, FACTOR * uiHeight, 28);
    }

    CInputLayout* CAssetsFactoryGraphics::CreateInputLayout()
    {
        // Null, as with the index buffers below, unless a derived factory overrides it.
        return nullptr;
    }

    CIndexBufferGPU* CAssetsFactoryGraphics::CreateIndexBufferWithData(CGraphicsDevice* /*pContext*/, uint32_t /*uiCount*/,
                                                                       const uint32_t* /*pIndices*/)
    {
        return nullptr;
    }

    CIndexBufferGPU* CAssetsFactoryGraphics::CreateIndexBuffer(CGraphicsDevice* /*pContext*/, uint32_t /*uiCount*/)
    {
        return nullptr;
    }

    CMesh* CAssetsFactoryGraphics::CreateMesh(CAssetsManager* pManager)
    {
        // The two member pointers tell Register which typed list to check and how to add to it;
        // they must name the same list.
        return Register(pManager, new CMesh(), &CAssetsManager::GetMeshes, &CAssetsManager::AddMesh);
    }

    CGraphicsMaterialLit* CAssetsFactoryGraphics::CreateLitMaterial(CAssetsManager* pManager)
    {
        CGraphicsMaterialLit* pMaterial = new CGraphicsMaterialLit();
        // The type is set before registration, so the manager never receives a material without
        // it.
        pMaterial->SetMaterialType(GRAPHICS_MATERIAL_LIT);
        return Register(pManager, pMaterial, &CAssetsManager::GetGraphicsMaterials, &CAssetsManager::AddGraphicsMaterial);
    }

    CGraphicsMaterialUnlit* CAssetsFactoryGraphics::CreateUnlitMaterial(CAssetsManager* pManager)
    {
        CGraphicsMaterialUnlit* pMaterial = new CGraphicsMaterialUnlit();
        pMaterial->SetMaterialType(GRAPHICS_MATERIAL_UNLIT);
        // Lit and unlit materials share one typed list, so their material type is what separates
        // them there.
        return Register(pManager, pMaterial, &CAssetsManager::GetGraphicsMaterials, &CAssetsManager::AddGraphicsMaterial);
    }

    CGeometry* CAssetsFactoryGraphics::CreateGeometry(CAssetsManager* pManager)
    {
        // Layout code 3, which nothing reads; topology 4, triangle list.
        return Register(pManager, new CGeometry(3, 4), &CAssetsManager::GetGeometries, &CAssetsManager::AddGeometry);
    }

    CTransformStack* CAssetsFactoryGraphics::CreateTransformStack(CAssetsManager* /*pManager*/)
    {
        // The caller owns the stack and must delete it; no manager keeps track of it.
        return new CTransformStackDx();
    }

    CLightAsset* CAssetsFactoryGraphics::CreatePointLight(CAssetsManager* pManager)
    {
        // Goes through the virtual CreateLight, so a derived factory that overrides that method
        // changes point lights too.
        return CreateLight(pManager, LIGHT_TYPE_POINT);
    }

    CLightAsset* CAssetsFactoryGraphics::CreateLight(CAssetsManager* pManager, int iLightType)
    {
        // Naming CLightAsset explicitly makes Register work with the base type instead of deducing
        // CLightDx11 from the new expression. The light type is not checked here.
        return Register<CLightAsset>(pManager, new CLightDx11(iLightType), &CAssetsManager::GetLightAssets, &CAssetsManager::AddLightAsset);
    }

    CCameraAsset* CAssetsFactoryGraphics::CreateOrthographicCamera(CAssetsManager* pManager)
    {
        // Both camera methods make the same class and differ only in the kind given to the
        // constructor.
        return Register(pManager, new CCameraAsset(CAMERA_KIND_ORTHOGRAPHIC), &CAssetsManager::GetCameraAssets, &CAssetsManager::AddCameraAsset);
    }

    CCameraAsset* CAssetsFactoryGraphics::CreatePerspectiveCamera(CAssetsManager* pManager)
    {
        return Register(pManager, new CCameraAsset(CAMERA_KIND_PERSPECTIVE), &CAssetsManager::GetCameraAssets, &CAssetsManager::AddCameraAsset);
    }

    CTransform* CAssetsFactoryGraphics::CreateTransform(CAssetsManager* /*pManager*/)
    {
        // Not registered, so the caller owns the transform.
        return new CTransformDx();
    }

    CAssetsFactoryGraphics* GetGraphicsFactory(int iMode)
    {
        CAssetsFactoryGraphics* pFactory = GetAssetsFactoryGraphics();
        // The mode is stored in the one shared factory and stays until it is set again. Code that
        // needs a mode for a limited time has to set the earlier one back itself.
        pFactory->SetMode(iMode);
        return pFactory;
    }
}
