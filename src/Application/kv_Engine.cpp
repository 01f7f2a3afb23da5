#include "Application/kv_Engine.h"

#include "Application/kv_ApplicationSettings.h"
#include "Application/kv_EngineContext.h"
#include "Application/kv_TimeSourceQpc.h"
#include "Audio/kv_Audio.h"
#include "Audio/kv_TimeSourceBass.h"
#include "Content/kv_Content.h"
#include "Graphics/kv_GraphicsBackend.h"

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

void RegisterParticleStrategies()
{
    // The particle strategy registries fill themselves on first use.
}

} // namespace

CEngine::CEngine(const SEngineSettings& settings, COpus* opus) : m_Settings(settings), m_pOpus(opus)
{
}

CEngine::~CEngine() = default;

void CEngine::InitGraphics(const SApplicationSettings& settings)
{
    // The animation assets factory comes first once animations exist.
    InitAudio();
    InitializeGraphicsBackend();
    // Without a device the engine runs on: frames update but nothing is drawn.
    if (!CreateGraphicsDevice(&m_RenderOutput) || !GetGraphicsDevice())
        return;
    // The default render resources (states, built-in quads) are made here once
    // the device-children registry exists.
    m_RenderOutput.Initialize(settings, m_Settings.m_uiRenderCanvasWidth, m_Settings.m_uiRenderCanvasHeight);
}

void CEngine::ReleaseGraphics()
{
    // Render-graph targets and the built-ins go before the device once they exist.
    FlushGraphicsDevice();
    DestroyGraphicsDevice();
    ShutdownAudio();
}

void CEngine::Update()
{
    m_TimeSources.Tick();
    if (m_pContext)
        m_pContext->Update(GetFrameDelta());
}

void CEngine::Render()
{
    // The render graph's frame begins and ends around the context's render.
    if (m_pContext)
        m_pContext->Render(&m_RenderOutput);
}

void CEngine::Compose()
{
    // The canvas is drawn into the back buffer by the present technique once
    // the render graph and technique states exist.
}

void CEngine::Present()
{
    m_RenderOutput.PresentSwapChain();
}

bool CreateEngine(COpus* production, const SApplicationSettings& settings)
{
    if (g_pEngine)
        return false;
    const SEngineSettings engineSettings = LoadEngineSettings();
    g_pEngine = new CEngine(engineSettings, production);
    g_pEngine->InitGraphics(settings);
    RegisterTimeSources(g_pEngine->GetTimeSources(), &GetTimeSourceQpc(), GetMusicTimeSource());
    RegisterParticleStrategies();
    return true;
}

void DestroyEngine()
{
    if (!g_pEngine)
        return;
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

void BindBuiltInTechniques()
{
    // The production's technique states are looked up here once its assets
    // are loaded; until then both stay null, which their users test.
}

CEngine* GetEngine()
{
    return g_pEngine;
}

bool EngineExists()
{
    return g_pEngine != nullptr;
}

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

CEngineContext* GetContext()
{
    return g_pEngine->GetContext();
}

void SetContext(CEngineContext* context)
{
    g_pEngine->SetContext(context);
}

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
