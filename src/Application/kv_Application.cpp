#include "Application/kv_Application.h"

#include "Application/kv_Engine.h"
#include "Application/kv_WindowUpdateMessageReceiver.h"
#include "Content/kv_Content.h"
#include "Production/kv_Production.h"
#include "Scene/kv_Object3D.h"
#include "Scene/kv_Scene.h"
#include "Sequencer/kv_Opus.h"

namespace Korvane {

CApplication::CApplication(const std::string& title) : m_Title(title)
{
}

CApplication::~CApplication() = default;

bool CApplication::Initialize(int contentKind, bool autoPlay)
{
    CreatePlatformServices();
    m_bPlatformServicesCreated = true;

    if (!CreateMainWindow() || !Start(contentKind, autoPlay))
    {
        Shutdown();
        return false;
    }

    SetContext(&m_OpusContext);
    BindContextActors();
    return true;
}

bool CApplication::Start(int contentKind, bool autoPlay)
{
    const std::string name = GetApplicationName();
    const std::string folder = GetWorkingFolder();

    if (!CreateContent(folder, m_Title, name, contentKind))
        return false;
    COpus* production = CreateProduction();
    if (!CreateEngine(production, m_Settings))
        return false;
    production->SetAutoPlay(autoPlay);
    if (!LoadOpusContent())
        return false;
    BindBuiltInTechniques();
    BindPresentTechniques();
    if (!CreateStartupScene())
        return false;
    LaunchProduction();
    return true;
}

void CApplication::Shutdown()
{
    DestroyCurrentScene();
    ReleaseOpusResources();
    DestroyEngine();
    OnShutdown();
    if (m_bPlatformServicesCreated)
    {
        DestroyPlatformServices();
        m_bPlatformServicesCreated = false;
    }
    DestroyProduction();
    DestroyContent();
}

void CApplication::RunIdleTurn()
{
    for (CWindowUpdateMessageReceiver* receiver : GetWindowUpdateReceivers())
        receiver->OnWindowUpdate();
    RunEngineFrame();
    if (EngineExists())
    {
        ComposeOutput();
        PresentOutput();
    }
}

COpus* CApplication::CreateProduction()
{
    RegisterProductionReaders();
    return CreateOpus();
}

bool CApplication::LoadOpusContent()
{
    CContent* content = GetContent();
    COpus* opus = GetOpus();
    // Without an opus script there is no production to load: start-up goes on
    // and nothing plays.
    if (!content || !opus || !content->LoadOpus(&m_OpusDescription))
        return true;
    opus->SetName(m_OpusDescription.m_strName);
    opus->SetStartupSceneName(m_OpusDescription.m_strStartupScene);
    SContentDesc desc;
    return opus->LoadAssets(&desc);
}

void CApplication::BindPresentTechniques()
{
}

bool CApplication::CreateStartupScene()
{
    COpus* opus = GetOpus();
    if (!opus)
        return true;
    const std::string sceneName = opus->GetStartupSceneName();
    if (sceneName.empty())
        return true;
    CScene* scene = new CScene();
    opus->SetCurrentScene(0, scene);
    opus->AddSceneNumber();
    return scene->LoadStartupScene(sceneName + ".script", m_ContentDesc);
}

void CApplication::LaunchProduction()
{
    if (COpus* opus = GetOpus())
        opus->Launch();
}

void CApplication::BindContextActors()
{
    CScene* scene = GetCurrentScene();
    m_OpusContext.SetCamera(scene ? scene->FindByName("PERSPECTIVE_CAMERA") : nullptr);
    m_OpusContext.SetMainLight(scene ? scene->FindByName("MAIN_LIGHT") : nullptr);
}

void CApplication::DestroyCurrentScene()
{
    COpus* opus = GetProduction();
    CScene* scene = opus ? opus->GetCurrentScene() : nullptr;
    if (!scene)
        return;
    // The show may still be on (Escape, an Exit action): it stops while the
    // scene's assets, its contents among them, still exist.
    if (scene->IsSequencePlaying() && scene->GetSequenceState())
        scene->GetSequenceState()->Finish();
    // The context's actors go with the scene.
    m_OpusContext.SetCamera(nullptr);
    m_OpusContext.SetMainLight(nullptr);
    scene->Release();
    opus->SetCurrentScene(0, nullptr);
    delete scene;
}

void CApplication::ReleaseOpusResources()
{
    if (COpus* opus = GetProduction())
        opus->Release();
}

void CApplication::DestroyProduction()
{
    DestroyOpus();
}

std::string GetFileNameStem(const std::string& modulePath)
{
    const size_t separator = modulePath.find_last_of("\\/");
    const std::string fileName = separator == std::string::npos ? modulePath : modulePath.substr(separator + 1);
    if (fileName == "." || fileName == "..")
        return fileName;
    const size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return fileName;
    return fileName.substr(0, dot);
}

} // namespace Korvane
