#include "Application/kv_Application.h"

#include "Application/kv_Engine.h"
#include "Application/kv_FrameReport.h"
#include "Application/kv_WindowUpdateMessageReceiver.h"
#include "Content/kv_Content.h"
#include "Core/kv_Message.h"
#include "Graphics/kv_GraphicsResources.h"
#include "Graphics/kv_TechniqueState.h"
#include "Production/kv_Production.h"
#include "Scene/kv_Object3D.h"
#include "Scene/kv_Scene.h"
#include "Sequencer/kv_Opus.h"

#include <utility>

namespace Korvane {

namespace {

constexpr const char* PRESENT_TECHNIQUE_STATE = "Present";
constexpr const char* LETTERBOX_TECHNIQUE_STATE = "PresentLetterbox";

} // namespace

CApplication::CApplication(const std::string& title) : m_Title(title)
{
}

CApplication::~CApplication() = default;

bool CApplication::Initialize(int contentKind, bool autoPlay)
{
    ForgetSaidMessages();
    CreatePlatformServices();
    m_bPlatformServicesCreated = true;
    ClearLastMessage();

    bool bStarted = CreateMainWindow();
    if (!bStarted)
        RecordLastMessage("%s", "Can't create the main window");
    else
        bStarted = Start(contentKind, autoPlay);
    if (!bStarted)
    {
        // Before the shutdown, which must not be able to hide the reason.
        ReportStartupFailure();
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

    {
        CStartupStep step("open the content package");
        if (!CreateContent(folder, m_Title, name, contentKind))
            return false;
    }
    COpus* production = CreateProduction();
    {
        CStartupStep step("create the engine (device, swap chain, targets)");
        if (!CreateEngine(production, m_Settings))
            return false;
    }
    production->SetAutoPlay(autoPlay);
    {
        CStartupStep step("load the opus's assets");
        if (!LoadOpusContent())
            return false;
    }
    BindBuiltInTechniques();
    if (!BindPresentTechniques())
        return false;
    {
        CStartupStep step("load the start-up scene");
        if (!CreateStartupScene())
            return false;
    }
    CStartupStep launch("launch the production");
    LaunchProduction();
    if (autoPlay)
        ReportIfNothingPlays();
    return true;
}

void CApplication::ReportStartupFailure()
{
    const char* szWhy = GetLastMessage();
    const std::string strText = std::string("Start-up failed: ") + (szWhy[0] != '\0' ? szWhy : "no reason was recorded");
    WriteMessage(strText.c_str());
}

void CApplication::NoteNothingToPlay(const std::string& strWhy)
{
    // Later steps often fail as a result of the first. When LoadOpus fails the opus also has no
    // start-up scene name from the script, but the message from LoadOpus is the one reported.
    if (m_strNothingToPlay.empty())
        m_strNothingToPlay = strWhy;
}

void CApplication::ReportIfNothingPlays()
{
    COpus* opus = GetOpus();
    if (opus && opus->GetCurrentState() == opus->GetSequenceState())
        return;
    // The first broken link of opus, scene and sequence, unless an earlier step
    // already said what was missing.
    CScene* scene = opus ? opus->GetCurrentScene() : nullptr;
    if (!opus)
        NoteNothingToPlay("there is no production");
    else if (!scene)
        NoteNothingToPlay("the opus names no start-up scene");
    else if (scene->GetName().empty())
        NoteNothingToPlay("the start-up scene has no name");
    else if (scene->GetStartupSequence().empty())
        NoteNothingToPlay("scene \"" + scene->GetName() + "\" names no STARTUP_SEQUENCE");
    else
        NoteNothingToPlay("scene \"" + scene->GetName() + "\" has no sequence \"" + scene->GetStartupSequence() +
                          "\" (its start-up sequence)");
    RecordLastMessage("Nothing to play: %s", m_strNothingToPlay.c_str());
    ReportLastMessage();
}

// The scene and the opus's device children go before the engine. The opus object itself stays
// until after it, because the first two steps reach what they release through the opus.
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
    // Tested after the frame rather than before, so a frame that ends with the engine gone
    // composes and presents nothing.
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

// Returns false only when the opus was read but its assets failed to load. A missing opus or an
// unreadable description returns true and leaves m_bOpusLoaded false.
bool CApplication::LoadOpusContent()
{
    CContent* content = GetContent();
    COpus* opus = GetOpus();
    // Without an opus script there is no production to load: start-up goes on
    // and nothing plays.
    if (!content || !opus)
        return true;
    if (!content->LoadOpus(&m_OpusDescription))
    {
        NoteNothingToPlay(GetLastMessage());
        return true;
    }
    // CreateStartupScene later reads the scene name from the opus, not from the description.
    opus->SetName(m_OpusDescription.m_strName);
    opus->SetStartupSceneName(m_OpusDescription.m_strStartupScene);
    // The opus's sequences keep pointers to their records in the collector,
    // so it lives as long as the application.
    m_bOpusLoaded = opus->LoadAssets(&m_OpusContentDesc);
    return m_bOpusLoaded;
}

bool CApplication::BindPresentTechniques()
{
    COpus* opus = GetOpus();
    if (!opus || !EngineExists())
        return true;
    CTechniqueState* present = dynamic_cast<CTechniqueState*>(opus->FindTechniqueState(PRESENT_TECHNIQUE_STATE));
    CTechniqueState* letterbox = dynamic_cast<CTechniqueState*>(opus->FindTechniqueState(LETTERBOX_TECHNIQUE_STATE));
    CRenderOutput& output = GetRenderOutput();
    output.SetPresentTechniqueState(present);
    output.SetLetterboxTechniqueState(letterbox);
    // Without an opus nothing plays and the screen stays black; a production
    // must bring both, or no frame of it would reach the screen.
    if (!m_bOpusLoaded)
        return true;
    for (const auto& [state, name] : {std::pair{present, PRESENT_TECHNIQUE_STATE}, std::pair{letterbox, LETTERBOX_TECHNIQUE_STATE}})
    {
        if (!state)
        {
            RecordLastMessage("The production has no technique state \"%s\": its canvas could not reach the screen", name);
            return false;
        }
        // Shaders are made from the compiled blobs of a content package only: loose scripts, and a package
        // packed without blobs (from which no shader at all was made), are checked for what they say.
        const bool bShadersMade = GetContent() != nullptr && GetContent()->GetKind() == CONTENT_KIND_PAK &&
                                  GetGraphicsDeviceChildren().GetVertexShaders().GetCount() != 0;
        std::string strFault;
        if (!CanDrawToBackBuffer(*state, bShadersMade, strFault))
        {
            RecordLastMessage("The production's technique state \"%s\" %s: its canvas could not reach the screen", name, strFault.c_str());
            return false;
        }
    }
    return true;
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
    // The opus gets the scene before it is loaded, so that when loading fails DestroyCurrentScene
    // can still find and delete it.
    opus->SetCurrentScene(0, scene);
    opus->AddSceneNumber();
    // Cleared so that a message found after the load belongs to this load and can serve as the
    // reason below.
    ClearLastMessage();
    // A start-up scene called "intro" is read from "intro.script".
    if (!scene->LoadStartupScene(sceneName + ".script", m_ContentDesc))
        return false;
    // A scene without a name loads nothing; the content source said why when
    // its script or entity is missing.
    if (scene->GetName().empty())
        NoteNothingToPlay(GetLastMessage()[0] != '\0' ? GetLastMessage() : "the start-up scene has no name");
    return true;
}

void CApplication::LaunchProduction()
{
    if (COpus* opus = GetOpus())
        opus->Launch();
}

// Without a scene, or when the name is not found, the context may hold null for the camera or the
// light.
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
    // The scene releases its contents while the opus still refers to it. The slot is then cleared
    // before the delete, so the opus keeps no dangling pointer and a second call returns early.
    scene->Release();
    opus->SetCurrentScene(0, nullptr);
    delete scene;
}

void CApplication::ReleaseOpusResources()
{
    // The device children go while the device still exists.
    if (COpus* opus = GetProduction())
    {
        opus->Release();
        opus->GetDeviceChildren().ReleaseAll();
    }
}

void CApplication::DestroyProduction()
{
    DestroyOpus();
}

// "C:\apps\player.v2.exe" gives "player.v2", since only the text from the last '.' is cut.
// ".config" stays whole, and a path that ends in a separator gives an empty string.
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
