/*
 * Keeps the one engine of the process behind a file-level pointer and offers free functions that
 * work on it. CreateEngine checks the canvas size, builds the engine with its graphics, audio and
 * default resources, then registers time sources and factories; DestroyEngine writes the run's
 * reports and takes it all down. A frame passes through RunEngineFrame, which ticks the clocks,
 * updates the context and renders it, then ComposeOutput and PresentOutput, which bring the result
 * to the swap chain. The frame functions do nothing without an engine, while most getters need one
 * to exist.
 */
#include "Application/kv_Engine.h"
#include "Core/kv_Message.h"

#include "Application/kv_ApplicationSettings.h"
#include "Application/kv_EngineContext.h"
#include "Application/kv_FrameReport.h"
#include "Application/kv_PerformanceCounter.h"
#include "Application/kv_SkeletonDiagnosticTool.h"
#include "Application/kv_TransformDiagnosticTool.h"
#include "Application/kv_TimeSourceQpc.h"
#include "Assets/kv_Geometry.h"
#include "Assets/kv_GeometryBuilders.h"
#include "Animation/kv_AssetsFactoryAnimations.h"
#include "Audio/kv_Audio.h"
#include "Audio/kv_TimeSourceBass.h"
#include "Content/kv_Content.h"
#include "Graphics/kv_GraphicsBackend.h"
#include "Graphics/kv_GraphicsDevice.h"
#include "Graphics/kv_TechniqueState.h"
#include "Physics/kv_ParticleStrategyRegistry.h"
#include "Scene/kv_CameraComponent.h"
#include "Scene/kv_DefaultActors.h"
#include "Scene/kv_EngineNode.h"
#include "Scene/kv_LightComponent.h"
#include "Scene/kv_Object3D.h"
#include "Scene/kv_Renderers.h"
#include "Sequencer/kv_Opus.h"

namespace Korvane {

namespace {

CEngine* g_pEngine = nullptr;
bool g_bExitSuppressed = false;

SEngineSettings LoadEngineSettings()
{
    // Without a content source the defaults hold.
    CContent* content = GetContent();
    return content ? content->LoadEngine() : SEngineSettings();
}

// The music source for key 2, or null when the audio layer is not up.
ITimeSource* GetMusicTimeSource()
{
    return IsAudioReady() ? &GetTimeSourceBass() : nullptr;
}

enum class EDefaultStateKind
{
    Blend,
    DepthStencil,
    Rasterizer,
};

struct SDefaultRenderState
{
    EDefaultStateKind m_Kind;
    // Counted separately for each kind, so the number means nothing without m_Kind: preset 0 is
    // "Additive" as a blend state, "DepthEnabled" as a depth-stencil state and "SolidNone" as a
    // rasterizer state.
    int32_t m_iPreset;
    // Blend states take this name; the other presets name themselves so.
    const char* m_szName;
};

// The states scripts can count on, in the order they are registered.
// clang-format off
constexpr SDefaultRenderState DEFAULT_RENDER_STATES[] = {
    {EDefaultStateKind::Blend,        2, "Opaque"},
    {EDefaultStateKind::Blend,        7, "Transparent"},
    {EDefaultStateKind::Blend,        0, "Additive"},
    {EDefaultStateKind::Blend,        3, "Premultiplied"},
    {EDefaultStateKind::Blend,        4, "SoftAdditive"},
    {EDefaultStateKind::Blend,        1, "Multiply"},
    {EDefaultStateKind::Blend,        5, "Screen"},
    {EDefaultStateKind::Blend,        6, "Subtractive"},
    {EDefaultStateKind::Blend,        8, "DepthOnly"},
    {EDefaultStateKind::DepthStencil, 1, "DepthDisabled"},
    {EDefaultStateKind::DepthStencil, 0, "DepthEnabled"},
    {EDefaultStateKind::Rasterizer,   1, "SolidFront"},
    {EDefaultStateKind::Rasterizer,   2, "SolidBack"},
    {EDefaultStateKind::Rasterizer,   0, "SolidNone"},
    {EDefaultStateKind::Rasterizer,   4, "WireframeFront"},
    {EDefaultStateKind::Rasterizer,   5, "WireframeBack"},
    {EDefaultStateKind::Rasterizer,   3, "WireframeNone"},
};
// clang-format on

// The quads every production can draw with, in the order they are made and
// deleted.
struct SBuiltInQuad
{
    CGeometry* (*m_pfnCreate)();
    void (SBuiltInResources::*m_pfnSet)(CGeometry*);
};

// CreateDefaultRenderResources makes quads from these rows and DeleteQuads deletes by them, so a
// new quad needs a row here as well as a setter, or it is neither made nor deleted.
constexpr SBuiltInQuad BUILT_IN_QUADS[] = {
    {&CreateScreenAlignedQuadGeometry, &SBuiltInResources::SetScreenAlignedQuad},
    {&CreateSpriteQuadGeometry, &SBuiltInResources::SetSpriteQuad},
    {&CreateBillboardQuadGeometry, &SBuiltInResources::SetBillboardQuad},
    {&CreateImageQuadGeometry, &SBuiltInResources::SetImageQuad},
};

// The slot owns its quad: a new one deletes the old one, and null deletes it and leaves the slot
// empty.
void ReplaceQuad(CGeometry*& slot, CGeometry* quad)
{
    // Setting the quad that is already there must not delete it, or the slot would keep a dangling
    // pointer.
    if (slot != quad)
        delete slot;
    slot = quad;
}

} // namespace

void SBuiltInResources::SetScreenAlignedQuad(CGeometry* quad) { ReplaceQuad(m_pScreenAlignedQuad, quad); }
void SBuiltInResources::SetSpriteQuad(CGeometry* quad) { ReplaceQuad(m_pSpriteQuad, quad); }
void SBuiltInResources::SetBillboardQuad(CGeometry* quad) { ReplaceQuad(m_pBillboardQuad, quad); }
void SBuiltInResources::SetImageQuad(CGeometry* quad) { ReplaceQuad(m_pImageQuad, quad); }

// Goes through the setters with null, which empties the slots, so a second call finds nothing to
// delete. This matters because ReleaseBuiltIns and the destructor both call it.
void SBuiltInResources::DeleteQuads()
{
    for (const SBuiltInQuad& quad : BUILT_IN_QUADS)
        (this->*quad.m_pfnSet)(nullptr);
}

CEngine::CEngine(const SEngineSettings& settings, COpus* opus) : m_Settings(settings), m_pOpus(opus)
{
}

// Deletes the quads and nothing else by hand; the device, the audio and the animation factory go
// in ReleaseGraphics, which has to be called before the engine is deleted.
CEngine::~CEngine()
{
    m_BuiltIns.DeleteQuads();
}

// The new component is attached to the object before it is returned, so a caller must not add it
// again. An unknown type gives null and leaves the object unchanged.
CComponent* CEngine::CreateComponent(CObject3D& object, int iType)
{
    // The default actors ask only for cameras and lights; the renderers come
    // without a mesh or sprite state, which their users set.
    CComponent* component = nullptr;
    switch (iType)
    {
    case COMPONENT_TYPE_SPRITE_RENDERER: component = new CSpriteRenderer(); break;
    case COMPONENT_TYPE_RIGID_MESH_RENDERER: component = new CRigidMeshRenderer(); break;
    case COMPONENT_TYPE_LIGHT: component = new CLightComponent(&object); break;
    case COMPONENT_TYPE_CAMERA: component = new CCameraComponent(); break;
    default: return nullptr;
    }
    object.AddComponent(component);
    return component;
}

CObject3D* CEngine::CreateObject3D(const SObject3DData* description, CActorsManager& manager)
{
    return m_ActorsFactory.CreateObject3D(description, manager);
}

// A false return leaves the animation factory, the audio and the backend as they were set up; the
// caller undoes them with ReleaseGraphics, as CreateEngine does.
bool CEngine::InitGraphics(const SApplicationSettings& settings)
{
    CreateAssetsFactoryAnimations();
    // Start-up does not stop here if audio fails to come up; GetMusicTimeSource asks later whether
    // it is ready.
    InitAudio();
    InitializeGraphicsBackend();
    // Without a device or swap chain there is nothing to show: start-up ends.
    m_bOwnsGraphicsDevice = CreateGraphicsDevice(&m_RenderOutput) && GetGraphicsDevice();
    if (!m_bOwnsGraphicsDevice)
    {
        RecordLastMessage("%s", "Can't create the graphics device and its swap chain");
        return false;
    }
    // Has to follow the device check, since the default resources are created through the device
    // pointer without another test.
    InitEngineResources();
    m_RenderOutput.Initialize(settings, m_Settings.m_uiRenderCanvasWidth, m_Settings.m_uiRenderCanvasHeight);
    return true;
}

void CEngine::InitEngineResources()
{
    CreateDefaultRenderResources();
    GetTransformDiagnosticTool().Initialize();
    GetSkeletonDiagnosticTool().Initialize();
}

void CEngine::CreateDefaultRenderResources()
{
    CGraphicsDevice* device = GetGraphicsDevice();
    m_DeviceChildren.SetDefaultSamplerState(device->CreateSamplerStatePreset(0));
    for (const SDefaultRenderState& state : DEFAULT_RENDER_STATES)
    {
        switch (state.m_Kind)
        {
        case EDefaultStateKind::Blend:
            m_DeviceChildren.AddBlendState(device->CreateBlendStatePreset(state.m_iPreset, state.m_szName));
            break;
        case EDefaultStateKind::DepthStencil:
            m_DeviceChildren.AddDepthStencilState(device->CreateDepthStencilStatePreset(state.m_iPreset));
            break;
        case EDefaultStateKind::Rasterizer:
            m_DeviceChildren.AddRasterizerState(device->CreateRasterizerStatePreset(state.m_iPreset));
            break;
        }
    }
    for (const SBuiltInQuad& quad : BUILT_IN_QUADS)
    {
        CGeometry* geometry = quad.m_pfnCreate();
        // A builder that returns null skips the upload, and its slot is simply set to null.
        if (geometry)
            geometry->UploadToGPU(device);
        (m_BuiltIns.*quad.m_pfnSet)(geometry);
    }
    // The render output is lent the quad that m_BuiltIns owns, which is why ReleaseBuiltIns takes
    // it back before deleting the quads.
    m_RenderOutput.SetPresentGeometry(m_BuiltIns.GetScreenAlignedQuad());
}

void CEngine::ReleaseBuiltIns()
{
    m_RenderOutput.SetPresentGeometry(nullptr);
    m_DeviceChildren.ReleaseAll();
    m_BuiltIns.DeleteQuads();
}

// Runs both at normal shutdown and after a failed InitGraphics. What was made on the device is
// released first and the device itself afterwards.
void CEngine::ReleaseGraphics()
{
    m_RenderOutput.Release();
    ReleaseBuiltIns();
    // A device that this engine did not make is not its to destroy.
    if (m_bOwnsGraphicsDevice)
    {
        FlushGraphicsDevice();
        DestroyGraphicsDevice();
        // Cleared so that another call does not destroy the device twice.
        m_bOwnsGraphicsDevice = false;
    }
    ShutdownAudio();
    DestroyAssetsFactoryAnimations();
}

void CEngine::Update()
{
    // The time sources tick before the frame delta is read and handed to the context.
    m_TimeSources.Tick();
    if (m_pContext)
        m_pContext->Update(GetFrameDelta());
}

// BeginFrame and EndFrame stay paired even without a context; such a frame just has no context
// drawing into it.
void CEngine::Render()
{
    m_RenderOutput.BeginFrame();
    if (m_pContext)
        m_pContext->Render(&m_RenderOutput);
    m_RenderOutput.EndFrame();
}

// Mind the names: this step calls the render output's Present, while the swap chain is presented
// by CEngine::Present below, which must come after it.
void CEngine::Compose()
{
    m_RenderOutput.Present();
}

void CEngine::Present()
{
    // A frame enters the report only if the swap chain accepted it, and its time is read after
    // that call has returned.
    if (m_RenderOutput.PresentSwapChain())
        GetFrameReport().AddFrame(m_RenderOutput.GetFrameSection(), m_RenderOutput.GetRenderGraph().GetFrameWork(), ReadPerformanceCounter());
}

// Both limits are inclusive: 1 x 1 and MAX_CANVAS_SIZE on both sides pass, while 0 x 1080 fails on
// its width.
bool IsCanvasSizeUsable(uint32_t uiWidth, uint32_t uiHeight)
{
    return uiWidth != 0 && uiHeight != 0 && uiWidth <= MAX_CANVAS_SIZE && uiHeight <= MAX_CANVAS_SIZE;
}

// The content source must be open by now, or the default settings are used. A call while an engine
// exists returns false, records no message and leaves that engine alone.
bool CreateEngine(COpus* production, const SApplicationSettings& settings)
{
    if (g_pEngine)
        return false;
    const SEngineSettings engineSettings = LoadEngineSettings();
    // Every target of the render graph has the canvas size: one the device
    // cannot make would leave the show without targets.
    if (!IsCanvasSizeUsable(engineSettings.m_uiRenderCanvasWidth, engineSettings.m_uiRenderCanvasHeight))
    {
        RecordLastMessage("The engine script's canvas of %u x %u cannot be rendered: each side must be 1 to %u pixels",
                       engineSettings.m_uiRenderCanvasWidth, engineSettings.m_uiRenderCanvasHeight, MAX_CANVAS_SIZE);
        return false;
    }
    // The pointer is set before InitGraphics, so the global accessors already work for code that
    // runs during it.
    g_pEngine = new CEngine(engineSettings, production);
    if (!g_pEngine->InitGraphics(settings))
    {
        g_pEngine->ReleaseGraphics();
        delete g_pEngine;
        g_pEngine = nullptr;
        return false;
    }
    // Must come after InitGraphics, which starts the audio: registered earlier, the music source
    // would be null.
    RegisterTimeSources(g_pEngine->GetTimeSources(), &GetTimeSourceQpc(), GetMusicTimeSource());
    RegisterParticleStrategies();
    SetDefaultActorFactory(&CreateDefaultActor);
    return true;
}

// The reports read the engine's render output, so they are written before ReleaseGraphics. Without
// an engine the call does nothing, which lets a shutdown run more than once.
void DestroyEngine()
{
    if (!g_pEngine)
        return;
    // One line per run: what the frame-rate benchmark counts.
    const CRenderOutput& output = g_pEngine->GetRenderOutput();
    // A run that presented one frame or none writes no line; from two frames on it does.
    if (output.GetPresentedFrameCount() > 1)
    {
        RecordLastMessage("Presented %u frames in %.3f s", output.GetPresentedFrameCount(), output.GetPresentSeconds());
        ReportLastMessage();
    }
    if (IsFrameReportWanted())
        GetFrameReport().Write();
    // Removes the factory only if it is still the one CreateEngine installed; a factory set by
    // someone else since then stays.
    if (GetDefaultActorFactory() == &CreateDefaultActor)
        SetDefaultActorFactory(nullptr);
    g_pEngine->ReleaseGraphics();
    delete g_pEngine;
    g_pEngine = nullptr;
}

void UpdateEngine()
{
    if (g_pEngine)
        g_pEngine->Update();
}

void RenderEngine()
{
    if (g_pEngine)
        g_pEngine->Render();
}

// Updating before rendering makes the picture show this turn's state. Composing and presenting are
// left to the caller.
void RunEngineFrame()
{
    if (!g_pEngine)
        return;
    UpdateEngine();
    RenderEngine();
}

void ComposeOutput()
{
    if (g_pEngine)
        g_pEngine->Compose();
}

void PresentOutput()
{
    if (g_pEngine)
        g_pEngine->Present();
}

// Looks the techniques up by name, so it has to run after the opus's assets are loaded. A state of
// another type than CTechniqueState also ends up as null.
void BindBuiltInTechniques()
{
    // Null when the production has none: their users test for it.
    if (!g_pEngine)
        return;
    COpus* opus = g_pEngine->GetOpus();
    SBuiltInResources& builtIns = g_pEngine->GetBuiltIns();
    builtIns.m_pSpriteTechnique = opus ? dynamic_cast<CTechniqueState*>(opus->FindTechniqueState("Sprite")) : nullptr;
    builtIns.m_pBillboardInstancedTechnique = opus ? dynamic_cast<CTechniqueState*>(opus->FindTechniqueState("BillboardInstanced")) : nullptr;
}

CEngine* GetEngine()
{
    return g_pEngine;
}

bool EngineExists()
{
    return g_pEngine != nullptr;
}

// Needs an existing engine, as do the accessors from here to GetCanvasHeight: they use the pointer
// untested, so ask EngineExists first when in doubt. The opus itself may be null if CreateEngine
// was given none.
COpus* GetOpus()
{
    return g_pEngine->GetOpus();
}

SBuiltInResources& GetBuiltInResources()
{
    return g_pEngine->GetBuiltIns();
}

STimeSourceRegistry& GetTimeSourceRegistry()
{
    return g_pEngine->GetTimeSources();
}

CRenderOutput& GetRenderOutput()
{
    return g_pEngine->GetRenderOutput();
}

CGraphicsDeviceChildren& GetGraphicsDeviceChildren()
{
    return g_pEngine->GetDeviceChildren();
}

CEngineContext* GetContext()
{
    return g_pEngine->GetContext();
}

// The engine does not delete the context, so it must stay alive while it is set. Null is allowed
// and makes Update and Render skip it.
void SetContext(CEngineContext* context)
{
    g_pEngine->SetContext(context);
}

// The size of the render canvas from the engine settings, not that of the window.
uint32_t GetCanvasWidth()
{
    return g_pEngine->GetSettings().m_uiRenderCanvasWidth;
}

uint32_t GetCanvasHeight()
{
    return g_pEngine->GetSettings().m_uiRenderCanvasHeight;
}

bool IsExitSuppressed()
{
    return g_bExitSuppressed;
}

} // namespace Korvane
