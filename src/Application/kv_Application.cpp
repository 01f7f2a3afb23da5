#include "Application/kv_Application.h"

#include "Application/kv_Engine.h"
#include "Application/kv_WindowUpdateMessageReceiver.h"
#include "Content/kv_Content.h"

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
    if (!CreateProduction())
        return false;
    if (!CreateEngine(nullptr, m_Settings))
        return false;
    (void)autoPlay; // handed to the production before it launches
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

// The production runtime (opus, opus states, scenes) is not part of the player
// yet. These are its places in the start-up and shutdown orders; until it
// exists each step has nothing to do and start-up goes on.
bool CApplication::CreateProduction()
{
    return true;
}

bool CApplication::LoadOpusContent()
{
    if (CContent* content = GetContent())
        content->LoadOpus(&m_OpusDescription);
    return true;
}

void CApplication::BindPresentTechniques()
{
}

bool CApplication::CreateStartupScene()
{
    return true;
}

void CApplication::LaunchProduction()
{
}

void CApplication::BindContextActors()
{
    m_OpusContext.SetCamera(nullptr);
    m_OpusContext.SetMainLight(nullptr);
}

void CApplication::DestroyCurrentScene()
{
}

void CApplication::ReleaseOpusResources()
{
}

void CApplication::DestroyProduction()
{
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
