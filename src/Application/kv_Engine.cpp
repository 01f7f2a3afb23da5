#include "Application/kv_Engine.h"

#include "Application/kv_ApplicationSettings.h"
#include "Application/kv_EngineContext.h"
#include "Application/kv_TimeSourceQpc.h"
#include "Audio/kv_Audio.h"
#include "Audio/kv_TimeSourceBass.h"
#include "Content/kv_Content.h"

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

void InitGraphics(const SApplicationSettings& settings)
{
    (void)settings;
    // The animation assets factory comes first once animations exist.
    InitAudio();
    // Then the graphics back end and device; with a device, the default render
    // resources and the render output.
}

void RegisterParticleStrategies()
{
    // The particle strategy registries fill themselves on first use.
}

void ReleaseGraphics()
{
    // Render-graph targets, built-ins, device flush and teardown go first.
    ShutdownAudio();
    // The animation assets factory goes last.
}

} // namespace

CEngine::CEngine(const SEngineSettings& settings, COpus* opus) : m_Settings(settings), m_pOpus(opus)
{
}

CEngine::~CEngine() = default;

void CEngine::Update()
{
    m_TimeSources.Tick();
    if (m_pContext)
        m_pContext->Update(GetFrameDelta());
}

void CEngine::Render()
{
    if (m_pContext)
        m_pContext->Render(nullptr);
}

void CEngine::Compose()
{
}

void CEngine::Present()
{
}

bool CreateEngine(COpus* production, const SApplicationSettings& settings)
{
    if (g_pEngine)
        return false;
    const SEngineSettings engineSettings = LoadEngineSettings();
    g_pEngine = new CEngine(engineSettings, production);
    InitGraphics(settings);
    RegisterTimeSources(g_pEngine->GetTimeSources(), &GetTimeSourceQpc(), GetMusicTimeSource());
    RegisterParticleStrategies();
    return true;
}

void DestroyEngine()
{
    if (!g_pEngine)
        return;
    ReleaseGraphics();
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
