#pragma once

namespace Korvane
{
    class CAssetsManager;
    class CCameraAsset;
    class CGraphicsDevice;
    class CLightAsset;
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

    private:
        int m_iMode = FACTORY_MODE_DEFAULT;
        CGraphicsDevice* m_pDevice = nullptr;
    };

    // The one factory of the run; usable before the device exists.
    CAssetsFactoryGraphics* GetAssetsFactoryGraphics();
    // The factory, after storing the creation mode in it.
    CAssetsFactoryGraphics* GetGraphicsFactory(int iMode);
}
