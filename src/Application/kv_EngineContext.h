#pragma once

namespace Korvane {

class CObject3D;
class CPerScene;
class CRenderOutput;

// What the engine updates and renders every frame.
class CEngineContext
{
public:
    // The per-scene block comes from the graphics back end and goes with the
    // context.
    CEngineContext();
    virtual ~CEngineContext();

    CEngineContext(const CEngineContext&) = delete;
    CEngineContext& operator=(const CEngineContext&) = delete;

    virtual void Update(double delta) = 0;
    virtual void Render(CRenderOutput* output) = 0;

    CObject3D* GetCamera() const { return m_pCamera; }
    CObject3D* GetMainLight() const { return m_pMainLight; }
    void SetCamera(CObject3D* camera) { m_pCamera = camera; }
    void SetMainLight(CObject3D* light) { m_pMainLight = light; }
    CPerScene* GetPerScene() const { return m_pPerScene; }

protected:
    CObject3D* m_pCamera = nullptr;    // not owned
    CObject3D* m_pMainLight = nullptr; // not owned
    CPerScene* m_pPerScene = nullptr;  // the per-scene constant block, owned
};

} // namespace Korvane
