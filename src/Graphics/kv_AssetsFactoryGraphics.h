#pragma once

#include <cstdint>

namespace Korvane
{
    class CAssetsManager;
    class CCameraAsset;
    class CGeometry;
    class CGraphicsMaterialLit;
    class CGraphicsMaterialUnlit;
    class CMesh;
    class CGraphicsDevice;
    class CIndexBufferGPU;
    class CInputLayout;
    class CLightAsset;
    class CTexture2D;
    class CTransform;
    class CTransformStack;

    enum EGraphicsFactoryMode : int
    {
        FACTORY_MODE_DEFAULT = 0,
        FACTORY_MODE_OPUS_OBJECT = 1, // while a 3D object of the opus makes its transforms
    };

    class CFactoryGraphics
    {
    public:
        virtual ~CFactoryGraphics() = default;
    };

    // How code above the back end gets objects whose class belongs to the
    // back end. "Registered" results are handed to the given assets manager,
    // which owns them from then on (the result is the asset, or null without a
    // manager to own it); the others belong to the caller.
    class CAssetsFactoryGraphics : public CFactoryGraphics
    {
    public:
        ~CAssetsFactoryGraphics() override = default;

        void SetMode(int iMode) { m_iMode = iMode; }
        int GetMode() const { return m_iMode; }
        void SetDevice(CGraphicsDevice* pDevice) { m_pDevice = pDevice; }
        CGraphicsDevice* GetDevice() const { return m_pDevice; }

        // Textures, input layouts and index buffers are native objects: only a
        // back end with a device makes them (null otherwise). The context and
        // the further values are not used; every texture is an RGBA8 staging
        // texture of the given size.
        virtual CTexture2D* CreateTexture(CGraphicsDevice* pContext, uint32_t uiWidth, uint32_t uiHeight, int, int, int, int);
        virtual CTexture2D* CreateTextureEx(CGraphicsDevice* pContext, uint32_t uiWidth, uint32_t uiHeight, int, int, int);
        virtual CTexture2D* CreateTextureDefault(CGraphicsDevice* pContext, uint32_t uiWidth, uint32_t uiHeight);
        virtual CTexture2D* CreateTextureFormat(CGraphicsDevice* pContext, uint32_t uiWidth, uint32_t uiHeight, int iFormat);
        virtual CTexture2D* CreateTextureWithFormat(CGraphicsDevice* pContext, uint32_t uiWidth, uint32_t uiHeight, int iFormat);
        // An empty texture without a native one; the data is not used.
        virtual CTexture2D* CreateTextureFromData(CGraphicsDevice* pContext, const void* pData, uint32_t uiSize);
        // Ten times the size (null when that does not fit 32 bits).
        virtual CTexture2D* CreateTextureScaled(CGraphicsDevice* pContext, uint32_t uiWidth, uint32_t uiHeight);
        // An empty layout without a native one.
        virtual CInputLayout* CreateInputLayout();
        // Made from count indices, or dynamic with room for count; neither is
        // in the device's buffer list: the caller owns them.
        virtual CIndexBufferGPU* CreateIndexBufferWithData(CGraphicsDevice* pContext, uint32_t uiCount, const uint32_t* pIndices);
        virtual CIndexBufferGPU* CreateIndexBuffer(CGraphicsDevice* pContext, uint32_t uiCount);

        // An empty mesh and lit or unlit materials (no technique state),
        // registered.
        virtual CMesh* CreateMesh(CAssetsManager* pManager);
        virtual CGraphicsMaterialLit* CreateLitMaterial(CAssetsManager* pManager);
        virtual CGraphicsMaterialUnlit* CreateUnlitMaterial(CAssetsManager* pManager);

        // A new transform stack; the manager is not used.
        virtual CTransformStack* CreateTransformStack(CAssetsManager* pManager);
        // A point light (type 2), registered.
        virtual CLightAsset* CreatePointLight(CAssetsManager* pManager);
        // A light of the given type, registered.
        virtual CLightAsset* CreateLight(CAssetsManager* pManager, int iLightType);
        // Camera assets of kind 1 and 0, registered.
        virtual CCameraAsset* CreateOrthographicCamera(CAssetsManager* pManager);
        virtual CCameraAsset* CreatePerspectiveCamera(CAssetsManager* pManager);
        // A dirty identity transform with a zero cached matrix; the manager is
        // not used.
        virtual CTransform* CreateTransform(CAssetsManager* pManager);
        // Reserved: null.
        virtual void* CreateReserved() { return nullptr; }

        // An empty triangle-list geometry, registered.
        CGeometry* CreateGeometry(CAssetsManager* pManager);

    private:
        int m_iMode = FACTORY_MODE_DEFAULT;
        CGraphicsDevice* m_pDevice = nullptr;
    };

    // The one factory of the run, made by the back end; usable before the
    // device exists for everything that is not a native object.
    CAssetsFactoryGraphics* GetAssetsFactoryGraphics();
    // The factory, after storing the creation mode in it.
    CAssetsFactoryGraphics* GetGraphicsFactory(int iMode);
}
