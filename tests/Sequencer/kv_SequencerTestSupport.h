#pragma once

// Fakes shared by the sequencer tests: a sound, a counter and a music time
// source, recording contents and actions, a quit recorder, and an engine with
// a production and a current scene around them.

#include "Application/kv_ApplicationSettings.h"
#include "Application/kv_Engine.h"
#include "Application/kv_TimeSource.h"
#include "Application/kv_TimeSourceRegistry.h"
#include "Audio/kv_Sound.h"
#include "Production/kv_Production.h"
#include "Scene/kv_Scene.h"
#include "Scene/kv_Variable.h"
#include "Sequencer/kv_ContentParameter.h"
#include "Sequencer/kv_Opus.h"
#include "Sequencer/kv_SequenceAction.h"
#include "Sequencer/kv_SequenceContent.h"
#include "Sequencer/kv_SequenceQuit.h"
#include "Sequencer/kv_SequenceTrackState.h"

#include <gtest/gtest.h>

#include "support/kv_AssetLoadingSupport.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace SequencerTest
{
    using Log = std::vector<std::string>;

    inline std::string Join(const Log& log, const char* szSeparator = ",")
    {
        std::string text;
        for (const std::string& item : log)
            text += (text.empty() ? "" : szSeparator) + item;
        return text;
    }

    inline std::string Number(double dValue)
    {
        char buffer[32];
        std::snprintf(buffer, sizeof(buffer), "%g", dValue);
        return buffer;
    }

    // A sound whose position moves only when the test says so.
    class CFakeSound : public Korvane::CSound
    {
    public:
        explicit CFakeSound(double dLength = 10.0) : m_dLength(dLength) { SetName("Music"); }

        void Play() override { m_dPosition = 0.0; m_bPlaying = m_bAudible; m_Log.push_back("play"); }
        void PlayFrom(double dSeconds) override { m_dPosition = dSeconds; m_bPlaying = m_bAudible; m_Log.push_back("play from " + Number(dSeconds)); }
        void Stop() override { m_bPlaying = false; m_Log.push_back("stop"); }
        void Pause() override { m_bPlaying = false; m_Log.push_back("pause"); }
        void Resume() override { m_bPlaying = m_bAudible; m_Log.push_back("resume"); }
        void Seek(double dSeconds) override { m_dPosition = dSeconds; }
        double GetPosition() override { return m_dPosition; }
        double GetPositionSafe() override { return m_dPosition; }
        void SetEndSync() override { ++m_iEndSyncs; }
        double GetLength() override { return m_dLength; }
        bool IsPlaying() override { return m_bPlaying; }

        // As the audio layer would play it for that long: the position stops at the
        // length, and the sound stops there once its end has been reported.
        void Run(double dSeconds)
        {
            if (!m_bPlaying)
                return;
            m_dPosition += dSeconds;
            if (m_dPosition < m_dLength)
                return;
            m_dPosition = m_dLength;
            if (m_bEndReported)
                m_bPlaying = false;
        }

        double m_dLength;
        double m_dPosition = 0.0;
        bool m_bPlaying = false;
        bool m_bAudible = true;      // false: a stream that could not be made never plays
        bool m_bEndReported = true;  // false: the end is heard but not yet reported
        int m_iEndSyncs = 0;
        Log m_Log;
    };

    // The system counter's stand-in: reads whatever the test sets.
    class CFakeTimeSource : public Korvane::ITimeSource
    {
    public:
        CFakeTimeSource() : ITimeSource(Korvane::TIME_SOURCE_SYSTEM) {}

        double GetTime() override { return m_dTime; }
        void Restart() override { m_dTime = 0.0; }
        void Start() override { ++m_iStarts; }
        void Stop() override { ++m_iStops; }

        double m_dTime = 100.0;
        int m_iStarts = 0;
        int m_iStops = 0;
    };

    // Follows a sound's position, and reads 0 until started and while the sound
    // is not playing, as the music source does. It may read the position a
    // little behind, as the clock ticks earlier in the frame than the sequence
    // reads the music.
    class CFakeMusicSource : public Korvane::CSoundTimeSource
    {
    public:
        double GetTime() override
        {
            if (!m_bStarted || !m_pSound || !m_pSound->IsPlaying())
                return 0.0;
            const double dTime = m_pSound->GetPosition() - m_dReadLag;
            return dTime > 0.0 ? dTime : 0.0;
        }
        void Restart() override {}
        void Start() override { m_bStarted = true; }
        void Stop() override { m_bStarted = false; }
        void SetSound(Korvane::CSound* pSound) override { m_pSound = pSound; }

        Korvane::CSound* m_pSound = nullptr;
        bool m_bStarted = false;
        double m_dReadLag = 0.0;
    };

    // A content that logs its playback calls and writes one parameter into a
    // variable, so that its class (kind, accumulation, blend, visibility) can
    // be any the sequence state tells apart.
    class CRecordingContent : public Korvane::CSequenceContent
    {
    public:
        CRecordingContent(const std::string& strName, Log& log, int iKind = Korvane::SEQUENCE_CONTENT_NULL,
                          bool bAccumulative = false, int iBlendMode = Korvane::SEQUENCE_BLEND_NONE, bool bVisible = true)
            : CSequenceContent(iKind, bAccumulative), m_Log(log), m_iBlendMode(iBlendMode), m_bVisible(bVisible)
        {
            SetName(strName);
        }

        void Start(double dLocalTime) override
        {
            CSequenceContent::Start(dLocalTime);
            m_Log.push_back("start " + GetName() + " " + Number(dLocalTime));
        }
        void Stop() override
        {
            CSequenceContent::Stop();
            m_Log.push_back("stop " + GetName());
        }
        void Update(double dLocalTime, double dDelta, float fProgress) override
        {
            CSequenceContent::Update(dLocalTime, dDelta, fProgress);
            m_dLastLocalTime = dLocalTime;
            m_dLastDelta = dDelta;
            m_fLastProgress = fProgress;
            ++m_iUpdates;
        }
        void Prepare(Korvane::SSequenceBlockState& blockState) override { m_pLastBlockState = &blockState; }
        void Render(Korvane::CRenderOutput* pOutput, Korvane::SSequenceTrackState& /*trackState*/) override
        {
            m_pLastOutput = pOutput;
            if (m_pRenderLog)
                m_pRenderLog->push_back(GetName());
        }
        bool IsVisible() const override { return m_bVisible; }
        void UpdateParameters(float fProgress) override { EvaluateContentParameter(m_Parameter, &m_Variable, fProgress); }
        int GetBlendMode() const override { return m_iBlendMode; }

        Log& m_Log;
        Log* m_pRenderLog = nullptr;
        int m_iBlendMode;
        bool m_bVisible;
        Korvane::SContentParameter m_Parameter = Korvane::SContentParameter::Driven(Korvane::SContentParameter::DRIVER_BLOCK_PROGRESS);
        Korvane::CVariableFloat m_Variable;
        double m_dLastLocalTime = -1.0;
        double m_dLastDelta = -1.0;
        float m_fLastProgress = -1.0f;
        int m_iUpdates = 0;
        Korvane::SSequenceBlockState* m_pLastBlockState = nullptr;
        Korvane::CRenderOutput* m_pLastOutput = nullptr;
    };

    class CRecordingAction : public Korvane::CSequenceAction
    {
    public:
        CRecordingAction(const std::string& strName, Log& log) : CSequenceAction(0), m_Log(log) { SetName(strName); }
        void Trigger() override { m_Log.push_back(GetName()); }

    private:
        Log& m_Log;
    };

    // Counts the quit requests of the sequence for one scope.
    class CQuitRecorder
    {
    public:
        CQuitRecorder() : m_pfnPrevious(Korvane::SetSequenceQuitRequest(&Count)) { GetCount() = 0; }
        ~CQuitRecorder() { Korvane::SetSequenceQuitRequest(m_pfnPrevious); }
        CQuitRecorder(const CQuitRecorder&) = delete;
        CQuitRecorder& operator=(const CQuitRecorder&) = delete;

        static int& GetCount()
        {
            static int s_iCount = 0;
            return s_iCount;
        }

    private:
        static void Count() { ++GetCount(); }
        Korvane::FQuitRequest m_pfnPrevious;
    };

    // The production, an engine around it whose clocks read the fakes (key 1
    // the counter, key 2 the music source), and a current scene. Frames run
    // as the player runs them. Tests assert EngineExists() before they use it.
    class CSequencerEngine
    {
    public:
        CSequencerEngine()
        {
            m_pOpus = Korvane::CreateOpus();
            m_pOpus->SetCurrentScene(0, &m_Scene);
            if (!Korvane::CreateEngine(m_pOpus, Korvane::SApplicationSettings()))
            {
                ADD_FAILURE() << "no engine";
                return;
            }
            Korvane::STimeSourceRegistry& registry = Korvane::GetTimeSourceRegistry();
            registry.Register(Korvane::TIME_SOURCE_KEY_SYSTEM, &m_Counter);
            registry.Register(Korvane::TIME_SOURCE_KEY_MUSIC, &m_Music);
            registry.SelectApplicationSource(Korvane::TIME_SOURCE_KEY_SYSTEM);
            registry.SelectSequenceSource(Korvane::TIME_SOURCE_KEY_SYSTEM);
        }
        ~CSequencerEngine()
        {
            m_pOpus->SetCurrentScene(0, nullptr);
            Korvane::DestroyEngine();
            // The scene's assets go with the scene, before the production.
            m_Scene.Release();
            Korvane::DestroyOpus();
        }
        CSequencerEngine(const CSequencerEngine&) = delete;
        CSequencerEngine& operator=(const CSequencerEngine&) = delete;

        // Clocks, then the current play state's update and render.
        void RunFrame()
        {
            if (!Korvane::EngineExists())
                return;
            Korvane::GetTimeSourceRegistry().Tick();
            Korvane::COpusState* pState = m_pOpus->GetCurrentState();
            const double dDelta = Korvane::GetEngine()->GetFrameDelta();
            pState->Update(m_pOpus->GetCurrentScene(), dDelta);
            pState->Render(m_pOpus->GetCurrentScene(), &Korvane::GetRenderOutput());
        }

        Korvane::COpus* m_pOpus = nullptr;
        Korvane::CScene m_Scene;
        CFakeTimeSource m_Counter;
        CFakeMusicSource m_Music;
    };

    // The sample production's "Present" effect (its manifest, shader, pipeline-state, pass, technique and
    // technique-state scripts) in the opus node "Quellory" of the loose production: what every production
    // must bring for its canvas to reach the screen.
    inline void WritePresentEffect(const AssetLoadingTest::CTempFolder& folder)
    {
        namespace fs = std::filesystem;
        const fs::path sample = fs::path(KV_SOURCE_DIR) / "content" / "Quellory";
        const fs::path effects = folder.Get() / "Content" / "Nodes" / "Quellory" / "Assets" / "Effects";
        fs::create_directories(effects);
        fs::copy_file(sample / "Nodes" / "Quellory" / "Assets" / "Effects" / "Effects.script", effects / "Effects.script",
                      fs::copy_options::overwrite_existing);
        const fs::path present = folder.Get() / "Content" / "Assets" / "Effects" / "Present";
        fs::create_directories(present);
        fs::copy(sample / "Assets" / "Effects" / "Present", present, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }

}
