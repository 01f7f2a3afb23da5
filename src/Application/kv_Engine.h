#pragma once

#include "Application/kv_TimeSourceRegistry.h"
#include "Content/kv_EngineSettings.h"
#include "Graphics/kv_GraphicsResources.h"
#include "Graphics/kv_RenderOutput.h"
#include "Scene/kv_ActorsManager.h"

namespace Korvane {

class CComponent;
class CEngineContext;
class CGeometry;
class CObject3D;
class COpus;
class CTechniqueState;
struct SApplicationSettings;
struct SObject3DData;

// Render resources every production can count on. The quads are owned; the
// technique states live in the production's assets and stay null when the
// production lacks them.
struct SBuiltInResources
{
    CGeometry* m_pScreenAlignedQuad = nullptr;
    CGeometry* m_pSpriteQuad = nullptr;
    CGeometry* m_pBillboardQuad = nullptr;
    CGeometry* m_pImageQuad = nullptr;
    CTechniqueState* m_pBillboardInstancedTechnique = nullptr;
    CTechniqueState* m_pSpriteTechnique = nullptr;

    // Each setter deletes the quad it replaces.
    void SetScreenAlignedQuad(CGeometry* quad);
    void SetSpriteQuad(CGeometry* quad);
    void SetBillboardQuad(CGeometry* quad);
    void SetImageQuad(CGeometry* quad);
    // Deletes the four quads, in the order they are made, and clears them.
    void DeleteQuads();

    CGeometry* GetScreenAlignedQuad() const { return m_pScreenAlignedQuad; }
    CGeometry* GetSpriteQuad() const { return m_pSpriteQuad; }
    CGeometry* GetBillboardQuad() const { return m_pBillboardQuad; }
    CGeometry* GetImageQuad() const { return m_pImageQuad; }
    CTechniqueState* GetBillboardInstancedTechnique() const { return m_pBillboardInstancedTechnique; }
    CTechniqueState* GetSpriteTechnique() const { return m_pSpriteTechnique; }
};

// The one engine of the process: settings, production, clocks, the current
// context and the engine-wide render resources.
class CEngine
{
public:
    CEngine(const SEngineSettings& settings, COpus* opus);
    ~CEngine();

    CEngine(const CEngine&) = delete;
    CEngine& operator=(const CEngine&) = delete;

    const SEngineSettings& GetSettings() const { return m_Settings; }
    COpus* GetOpus() const { return m_pOpus; }
    STimeSourceRegistry& GetTimeSources() { return m_TimeSources; }
    CEngineContext* GetContext() const { return m_pContext; }
    void SetContext(CEngineContext* context) { m_pContext = context; }
    SBuiltInResources& GetBuiltIns() { return m_BuiltIns; }
    CRenderOutput& GetRenderOutput() { return m_RenderOutput; }
    CGraphicsDeviceChildren& GetDeviceChildren() { return m_DeviceChildren; }
    CActorsFactory& GetActorsFactory() { return m_ActorsFactory; }

    // A component by type code (4 camera, 5 light bound to the object),
    // attached to the object; null for a type it cannot make.
    static CComponent* CreateComponent(CObject3D& object, int iType);
    // A new object from the description, owned by the manager.
    CObject3D* CreateObject3D(const SObject3DData* description, CActorsManager& manager);

    // The sequence clock's delta: what the whole scene update advances by.
    double GetFrameDelta() const { return m_TimeSources.m_ClockB.GetDelta(); }

    // Audio, the graphics device and, with a device, the render output. False
    // when the device or its swap chain cannot be made.
    bool InitGraphics(const SApplicationSettings& settings);
    // The reverse of InitGraphics, also after one that failed: the render
    // output's targets first, then the registry, the device and audio.
    void ReleaseGraphics();

    void Update();
    void Render();
    void Compose();
    void Present();

private:
    // The default sampler and the named blend, depth-stencil and rasterizer
    // presets, made through the device into the registry, then the built-in
    // quads, uploaded.
    void CreateDefaultRenderResources();
    // Everything the registry holds and the built-in quads; the device itself
    // (with the quads' GPU buffers) goes afterwards.
    void ReleaseBuiltIns();

    SEngineSettings m_Settings;
    COpus* m_pOpus; // not owned
    STimeSourceRegistry m_TimeSources;
    CEngineContext* m_pContext = nullptr; // not owned
    SBuiltInResources m_BuiltIns;
    CActorsFactory m_ActorsFactory;
    CRenderOutput m_RenderOutput;
    CGraphicsDeviceChildren m_DeviceChildren;
    bool m_bOwnsGraphicsDevice = false;
};

// The largest canvas side the device can render (Direct3D 11's texture limit).
inline constexpr uint32_t MAX_CANVAS_SIZE = 16384;
// Whether every render-graph target can have this size: 1 to MAX_CANVAS_SIZE a side.
bool IsCanvasSizeUsable(uint32_t uiWidth, uint32_t uiHeight);

// Reads the engine settings through the content source, creates the engine
// and its graphics, audio and clocks, and installs the default-actor factory
// (every start-up scene then gets its four default actors). Replaces nothing:
// an engine that already exists is kept and false is returned. A canvas size
// that cannot be rendered makes no engine and returns false (the reason in the
// last message). Without a graphics device the engine is taken down again and
// false is returned.
bool CreateEngine(COpus* production, const SApplicationSettings& settings);
void DestroyEngine();

// One frame: clocks and context update, then the context's render.
void UpdateEngine();
void RenderEngine();
// UpdateEngine and RenderEngine, only while the engine exists.
void RunEngineFrame();
// The canvas into the back buffer, then the swap chain's present.
void ComposeOutput();
void PresentOutput();

// Looks up the production's "Sprite" and "BillboardInstanced" technique
// states (null when missing). Needs the engine.
void BindBuiltInTechniques();

CEngine* GetEngine();
bool EngineExists();
COpus* GetOpus();
SBuiltInResources& GetBuiltInResources();
STimeSourceRegistry& GetTimeSourceRegistry();
CRenderOutput& GetRenderOutput();
CGraphicsDeviceChildren& GetGraphicsDeviceChildren();
CEngineContext* GetContext();
void SetContext(CEngineContext* context);
uint32_t GetCanvasWidth();
uint32_t GetCanvasHeight();
// Nothing sets it: the quit paths always end the program.
bool IsExitSuppressed();

} // namespace Korvane
