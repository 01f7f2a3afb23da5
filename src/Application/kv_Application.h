#pragma once

#include "Application/kv_ApplicationSettings.h"
#include "Application/kv_MessagesReceiver.h"
#include "Application/kv_OpusContext.h"
#include "Assets/kv_ContentDesc.h"
#include "Content/kv_OpusDescription.h"

#include <string>

namespace Korvane {

class COpus;

// The application: brings every subsystem up in a fixed order, runs idle
// turns and takes everything down in a fixed order.
class CApplication : public CMessagesReceiver
{
public:
    explicit CApplication(const std::string& title);
    ~CApplication() override;

    // The root of all content: the current directory, with a trailing separator.
    virtual std::string GetWorkingFolder() = 0;
    // The executable's file-name stem; the package is named after it.
    virtual std::string GetApplicationName() = 0;
    // False when the window does not exist: nothing can be shown.
    virtual bool CreateMainWindow() = 0;
    // Called during shutdown, after the engine is gone.
    virtual void OnShutdown() {}

    // Platform services, main window, start-up and context. A failure takes
    // down whatever was built and returns false.
    bool Initialize(int contentKind, bool autoPlay);
    // Content source, production, engine, opus assets, built-in techniques,
    // start-up scene, launch; stops at the first step that fails.
    bool Start(int contentKind, bool autoPlay);
    // Takes down whatever exists, in the reverse order of start-up; safe to
    // call after a partial start and more than once.
    void Shutdown();

    // What the main loop does while no message is waiting: one frame.
    void RunIdleTurn();

    const SApplicationSettings& GetSettings() const { return m_Settings; }
    const std::string& GetTitle() const { return m_Title; }
    COpusContext& GetOpusContext() { return m_OpusContext; }
    const SOpusDescription& GetOpusDescription() const { return m_OpusDescription; }

protected:
    // The file system and the windows manager, which owns every window.
    virtual void CreatePlatformServices() = 0;
    virtual void DestroyPlatformServices() = 0;

    SOpusDescription m_OpusDescription;
    // What the opus's assets recorded; kept until the application goes, since
    // the opus's sequences point into it.
    SContentDesc m_OpusContentDesc;
    SContentDesc m_ContentDesc;
    COpusContext m_OpusContext;
    SApplicationSettings m_Settings;
    std::string m_Title;

private:
    COpus* CreateProduction();
    bool LoadOpusContent();
    // Hands the production's "Present" and "PresentLetterbox" technique states
    // to the render output; false (the reason in the last message) when a
    // loaded production lacks one or one cannot draw.
    bool BindPresentTechniques();
    bool CreateStartupScene();
    void LaunchProduction();
    void BindContextActors();

    // "Start-up failed: " and the last message, to standard error and the
    // message hook.
    void ReportStartupFailure();
    // Keeps the first reason why nothing will play.
    void NoteNothingToPlay(const std::string& strWhy);
    // When the production plays nothing after launch: "Nothing to play: " and
    // why, through the same path.
    void ReportIfNothingPlays();

    void DestroyCurrentScene();
    void ReleaseOpusResources();
    void DestroyProduction();

    bool m_bPlatformServicesCreated = false;
    bool m_bOpusLoaded = false;
    std::string m_strNothingToPlay;
};

// The executable's stem from its module path: the name after the last '\' or
// '/', without the text from its last '.'; "." and ".." stay as they are, and
// a name whose only '.' leads it is kept whole.
std::string GetFileNameStem(const std::string& modulePath);

} // namespace Korvane
