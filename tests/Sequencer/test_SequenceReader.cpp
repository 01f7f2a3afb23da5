/*
 * Feeds small sequence scripts to the reader and checks both things a load produces: the CSequence
 * with its tracks, blocks, contents and triggers, and the SSequenceData record that describes the
 * same show. The SequenceScripts fixture writes the scripts to a temp folder and owns a node whose
 * sound and sequence the contents refer to by name; most tests go through its LoadMain. Later
 * tests pass a package instead of a path, or let a scene find the sequence through its asset
 * scripts. Scripts have to be written before the load, and a track's file has to lie where the
 * sequence's own script does.
 */
#include "Sequencer/kv_SequenceReader.h"

#include "Assets/kv_AssetReaders.h"
#include "Assets/kv_ContentDesc.h"
#include "Audio/kv_Audio.h"
#include "Audio/kv_AudioLayer.h"
#include "Content/kv_Content.h"
#include "Content/kv_PakReader.h"
#include "Scene/kv_Scene.h"
#include "Sequencer/kv_SeqeunceContentSequence.h"
#include "Sequencer/kv_SeqeunceContentSound.h"
#include "Sequencer/kv_Sequence.h"
#include "Sequencer/kv_SequenceAction.h"
#include "Sequencer/kv_SequenceBlock.h"
#include "Sequencer/kv_SequenceTrack.h"
#include "Sequencer/kv_SequenceTrigger.h"

#include "kv_SequencerTestSupport.h"
#include "support/kv_AssetLoadingSupport.h"

#include "Core/kv_Message.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Korvane;
using namespace SequencerTest;
using AssetLoadingTest::CTempFolder;
using AssetLoadingTest::MakePackage;

namespace
{
    // The audio layer on the silent output for one scope.
    class CAudioUp
    {
    public:
        // Held through a unique_ptr in the tests below, so a row that wants no audio layer simply
        // leaves the pointer null.
        CAudioUp() { InitAudioOnDevice(AUDIO_DEVICE_NONE); }
        ~CAudioUp() { ShutdownAudio(); }
        // A copy would shut the audio layer down a second time, so copying is ruled out.
        CAudioUp(const CAudioUp&) = delete;
        CAudioUp& operator=(const CAudioUp&) = delete;
    };

    // The two durations differ on purpose: the sequence says 30 and its controller 24, so the
    // result shows which one was taken. The tracks are listed under two different keys, TRACK and
    // FILE, and Body leaves LETTERBOX out to show its default.
    const char* const MAIN_SCRIPT = R"(SEQUENCE Main
{
    DURATION = 30
    START = 2.5
    TIME_CONTROLLER Clock
    {
        TIME_SOURCE = SYSTEM
        DURATION = 24
    }
    SECTION Intro
    {
        TIME = 0
        DURATION = 4
        LETTERBOX = true
    }
    SECTION Body
    {
        TIME = 4
        DURATION = 16
    }
    TRACKS Files
    {
        TRACK = Track_Music
        FILE = Track_Frames
    }
}
)";

    // Keywords are in lower case here and the sound is called "music", while the node's is
    // "Music"; the test passes only if both are matched without regard to case.
    const char* const MUSIC_TRACK = R"(sequence_track Music
{
    DISPLAY_NAME = Soundtrack
    sequence_block Song
    {
        TIME = 0
        DURATION = 24
        CONTENT Play
        {
            NAME = music
            TYPE = SOUND
        }
    }
}
)";

    // One block for each case the reader has to tell apart: an explicit null, a nested sequence,
    // an unknown type, a fade, a block without CONTENT and one without times. The trigger at 23
    // stands before the one at 2, which shows that script order counts and not time.
    const char* const FRAMES_TRACK = R"(sequence_track Frames
{
    DISPLAY_NAME = Pictures
    sequence_block Empty
    {
        TIME = 1
        DURATION = 2
        CONTENT C
        {
            NAME = Nothing
            TYPE = null
        }
    }
    sequence_block Nested
    {
        TIME = 3
        DURATION = 1
        CONTENT C
        {
            NAME = Other
            TYPE = SEQUENCE
        }
    }
    sequence_block Unknown
    {
        TIME = 4
        DURATION = 1
        CONTENT C
        {
            NAME = Holo
            TYPE = HOLOGRAM
        }
    }
    sequence_block Fading
    {
        TIME = 5
        DURATION = 1
        CONTENT C
        {
            NAME = Fade_01
            TYPE = FADE
        }
    }
    sequence_block Bare
    {
        TIME = 6
        DURATION = 1
    }
    sequence_block Untimed
    {
        CONTENT C
        {
            NAME = Nothing
            TYPE = NULL
        }
    }
    sequence_trigger End
    {
        TIME = 23
        ACTION Stop
        {
            TYPE = EXIT
        }
    }
    sequence_trigger Silent
    {
        TIME = 2
    }
}
)";

    // Sequence scripts as loose files under "Sequences\" of a temp folder, read
    // into a node that holds the sound "Music" and the sequence "Other".
    class SequenceScripts : public ::testing::Test
    {
    protected:
        // Runs before each test, so every load finds a fresh node. The sound and the sequence are
        // handed to the node, and the fixture keeps plain pointers only to compare with and to
        // change the sound's length.
        void SetUp() override
        {
            m_Node.SetName("Scene_Test");
            m_pMusic = new CFakeSound(7.5);
            m_Node.AddSound(m_pMusic);
            m_pOther = new CSequence();
            m_pOther->SetName("Other");
            m_Node.AddSequence(m_pOther);
        }
        // Runs after the test body has ended, so sequences held in its local unique_ptrs, which
        // may point at the node's sound, are gone before the node lets go of it.
        void TearDown() override { m_Node.Release(); }

        // The name has no extension and may contain a subfolder, as in "Tracks\\Inner". The
        // returned path is what Load expects.
        std::string Write(const std::string& strName, const std::string& strText)
        {
            return m_Folder.Write("Sequences\\" + strName + ".script", strText).string();
        }

        // The loader returns a plain pointer that the caller owns, null on failure. The empty
        // string and the null at the end are the package's key and reader, unused for loose files.
        std::unique_ptr<CSequence> Load(const std::string& strPath, SContentDesc* pDesc)
        {
            return std::unique_ptr<CSequence>(LoadSequence(strPath, &m_Node, pDesc, std::string(), nullptr));
        }

        // Each call uses the same file name, Main.script, and the same m_Desc, so a test that
        // loads several times has to keep that in mind when it checks the description.
        std::unique_ptr<CSequence> LoadMain(const std::string& strText)
        {
            return Load(Write("Main", strText), &m_Desc);
        }

        CTempFolder m_Folder;
        CEngineNode m_Node{CEngineNode::NODE_KIND_SCENE};
        // Sequences point into the records held here, so it must live longer than they do; as a
        // fixture member it outlasts the test's local pointers.
        SContentDesc m_Desc;
        CFakeSound* m_pMusic = nullptr; // the node's
        CSequence* m_pOther = nullptr;  // the node's
    };

    TEST_F(SequenceScripts, ReadsTheSequenceItsTracksBlocksContentsAndTriggers)
    {
        Write("Track_Music", MUSIC_TRACK);
        Write("Track_Frames", FRAMES_TRACK);
        std::unique_ptr<CSequence> pSequence = LoadMain(MAIN_SCRIPT);
        ASSERT_NE(pSequence, nullptr);

        EXPECT_EQ(pSequence->GetName(), "Main");
        EXPECT_EQ(pSequence->GetKind(), ASSET_KIND_SEQUENCE);
        // The controller's 24, not the 30 of the sequence's own DURATION.
        EXPECT_DOUBLE_EQ(pSequence->GetDuration(), 24.0);
        EXPECT_DOUBLE_EQ(pSequence->GetStart(), 2.5);
        ASSERT_EQ(m_Desc.m_Sequences.GetCount(), 1u);
        const SSequenceData& record = *m_Desc.m_Sequences.Get(0);
        // The same object and not a copy: a change made to the record in the description is seen
        // by the sequence.
        EXPECT_EQ(pSequence->GetTimeController(), &record);
        EXPECT_EQ(record.m_strName, "Main");
        EXPECT_EQ(record.m_iTimeSourceKey, 1);
        EXPECT_DOUBLE_EQ(record.m_dDuration, 24.0);
        EXPECT_EQ(record.m_pSound, nullptr);

        struct SSection
        {
            const char* m_szName;
            double m_dStart;
            double m_dLength;
            bool m_bLetterbox;
        };
        // Each expected section is checked twice, in the sequence's markers and in the record.
        // Body has no LETTERBOX key and must come out as false.
        const SSection sections[] = {{"Intro", 0.0, 4.0, true}, {"Body", 4.0, 16.0, false}};
        ASSERT_EQ(pSequence->GetMarkers().size(), 2u);
        ASSERT_EQ(record.m_Sections.size(), 2u);
        for (size_t i = 0; i < 2; ++i)
        {
            SCOPED_TRACE(sections[i].m_szName);
            const SSequenceMarker& marker = pSequence->GetMarkers()[i];
            EXPECT_EQ(marker.m_strName, sections[i].m_szName);
            EXPECT_DOUBLE_EQ(marker.m_dStart, sections[i].m_dStart);
            EXPECT_DOUBLE_EQ(marker.m_dLength, sections[i].m_dLength);
            EXPECT_EQ(marker.m_bLetterbox, sections[i].m_bLetterbox);
            EXPECT_EQ(record.m_Sections[i].m_strName, marker.m_strName);
            EXPECT_DOUBLE_EQ(record.m_Sections[i].m_dStart, marker.m_dStart);
            EXPECT_DOUBLE_EQ(record.m_Sections[i].m_dLength, marker.m_dLength);
            EXPECT_EQ(record.m_Sections[i].m_bLetterbox, marker.m_bLetterbox);
        }

        // Tracks keep the order of the TRACKS properties, whatever their keys.
        ASSERT_EQ(pSequence->GetTrackCount(), 2u);
        ASSERT_EQ(record.m_Tracks.size(), 2u);
        const CSequenceTrack& music = *pSequence->GetTracks().Get(0);
        const CSequenceTrack& frames = *pSequence->GetTracks().Get(1);
        EXPECT_EQ(music.GetName(), "Music");
        EXPECT_EQ(music.GetDisplayName(), "Soundtrack");
        EXPECT_EQ(frames.GetName(), "Frames");
        EXPECT_EQ(frames.GetDisplayName(), "Pictures");
        EXPECT_EQ(record.m_Tracks[0].m_strDisplayName, "Soundtrack");
        EXPECT_EQ(record.m_Tracks[1].m_strDisplayName, "Pictures");

        ASSERT_EQ(music.GetBlockCount(), 1u);
        const CSequenceBlock& song = *music.GetBlocks().Get(0);
        EXPECT_EQ(song.GetName(), "Song");
        EXPECT_EQ(song.GetIndex(), 0);
        EXPECT_DOUBLE_EQ(song.GetStart(), 0.0);
        EXPECT_DOUBLE_EQ(song.GetDuration(), 24.0);
        auto* pSound = dynamic_cast<CSeqeunceContentSound*>(song.GetContent());
        ASSERT_NE(pSound, nullptr);
        EXPECT_EQ(pSound->GetSound(), m_pMusic);
        ASSERT_EQ(record.m_Tracks[0].m_Blocks.size(), 1u);
        // The record does not hold its own copy of the content's data but points at the one the
        // content object uses.
        EXPECT_EQ(record.m_Tracks[0].m_Blocks[0].m_pContentData, pSound->GetDataRecord());

        struct SBlock
        {
            const char* m_szName;
            double m_dStart;
            double m_dDuration;
            int m_iKind;
            int m_iDataKind;
            const char* m_szDataName;
        };
        // A time that is not given stays recognisable as missing instead of turning into 0, which
        // would be a valid start.
        const double dMissing = CEntity::MISSING_DOUBLE;
        // In script order, since the rows are compared by index. An unknown type becomes null
        // content but keeps its name, so "Holo" survives, and a block without CONTENT still gets a
        // content object, with an empty name. Code that walks the blocks can thus count on content
        // being there.
        const SBlock blocks[] = {
            {"Empty", 1.0, 2.0, SEQUENCE_CONTENT_NULL, SEQUENCE_CONTENT_NULL, "Nothing"},
            {"Nested", 3.0, 1.0, SEQUENCE_CONTENT_SEQUENCE, SEQUENCE_CONTENT_SEQUENCE, "Other"},
            {"Unknown", 4.0, 1.0, SEQUENCE_CONTENT_NULL, SEQUENCE_CONTENT_NULL, "Holo"},
            {"Fading", 5.0, 1.0, 10, 10, "Fade_01"},
            {"Bare", 6.0, 1.0, SEQUENCE_CONTENT_NULL, SEQUENCE_CONTENT_NULL, ""},
            {"Untimed", dMissing, dMissing, SEQUENCE_CONTENT_NULL, SEQUENCE_CONTENT_NULL, "Nothing"},
        };
        // Asserted before the loop because the loop runs to the track's own count and reads the
        // expected rows with the same index.
        ASSERT_EQ(frames.GetBlockCount(), std::size(blocks));
        ASSERT_EQ(record.m_Tracks[1].m_Blocks.size(), std::size(blocks));
        for (uint32_t i = 0; i < frames.GetBlockCount(); ++i)
        {
            SCOPED_TRACE(blocks[i].m_szName);
            const CSequenceBlock& block = *frames.GetBlocks().Get(i);
            EXPECT_EQ(block.GetName(), blocks[i].m_szName);
            EXPECT_EQ(block.GetIndex(), static_cast<int>(i));
            EXPECT_DOUBLE_EQ(block.GetStart(), blocks[i].m_dStart);
            EXPECT_DOUBLE_EQ(block.GetDuration(), blocks[i].m_dDuration);
            ASSERT_NE(block.GetContent(), nullptr);
            EXPECT_EQ(block.GetContent()->GetContentKind(), blocks[i].m_iKind);
            const SSequenceContentData* pData = record.m_Tracks[1].m_Blocks[i].m_pContentData;
            ASSERT_NE(pData, nullptr);
            EXPECT_EQ(pData, block.GetContent()->GetDataRecord());
            EXPECT_EQ(pData->m_iDataKind, blocks[i].m_iDataKind);
            EXPECT_EQ(pData->m_strName, blocks[i].m_szDataName);
        }
        auto* pNested = dynamic_cast<CSeqeunceContentSequence*>(frames.GetBlocks().Get(1)->GetContent());
        ASSERT_NE(pNested, nullptr);
        EXPECT_EQ(pNested->GetSequence(), m_pOther);

        ASSERT_EQ(frames.GetTriggers().GetCount(), 2u);
        const CTrigger* pEnd = frames.GetTriggers().Get(0);
        const CTrigger* pSilent = frames.GetTriggers().Get(1);
        EXPECT_EQ(pEnd->GetName(), "End");
        EXPECT_DOUBLE_EQ(pEnd->GetTime(), 23.0);
        EXPECT_NE(dynamic_cast<const CSequenceActionExit*>(static_cast<const CSequenceTrigger*>(pEnd)->GetAction()), nullptr);
        EXPECT_EQ(pSilent->GetName(), "Silent");
        // A trigger without an ACTION is kept with a null action and not dropped, so whoever fires
        // triggers has to allow for that.
        EXPECT_EQ(static_cast<const CSequenceTrigger*>(pSilent)->GetAction(), nullptr);
        EXPECT_TRUE(music.GetTriggers().GetCount() == 0);
    }

    // One script body with the state of the audio layer and the sound, and what the load must make
    // of them. The record's duration and the sequence's are separate fields because both have to
    // be right.
    struct SControllerRow
    {
        const char* m_szName;
        const char* m_szBody; // the SEQUENCE entity's keys and children
        bool m_bAudioReady;
        double m_dSoundLength;
        // In the rows below 2 means that the music leads, 1 is the system clock, including every
        // fallback to it, and 0 stands for a time source the reader does not know.
        int m_iKey;
        double m_dRecordDuration;
        double m_dDuration;
        bool m_bMusic;
    };

    // Makes gtest print a row by its name; otherwise it would dump the struct's bytes. It has to
    // be in the row type's namespace to be found.
    void PrintTo(const SControllerRow& row, std::ostream* pOut) { *pOut << row.m_szName; }

    // SequenceScripts is already a gtest fixture, so only the parameter interface is added;
    // TestWithParam would bring in a second Test base.
    class TimeController : public SequenceScripts, public ::testing::WithParamInterface<SControllerRow> {};

    TEST_P(TimeController, GivesTheKeyTheDurationAndTheMusic)
    {
        const SControllerRow& row = GetParam();
        // Set before the load, since the length decides there whether the sound can carry the
        // show.
        m_pMusic->m_dLength = row.m_dSoundLength;
        // Declared before the sequence, so the sequence is destroyed while the audio layer is
        // still up. The assertion that follows also notices an audio layer left running by an
        // earlier test.
        std::unique_ptr<CAudioUp> pAudio = row.m_bAudioReady ? std::make_unique<CAudioUp>() : nullptr;
        ASSERT_EQ(IsAudioReady(), row.m_bAudioReady);

        // The closing brace follows the body directly, so a body that is not empty has to end with
        // a line break.
        std::unique_ptr<CSequence> pSequence = LoadMain(std::string("SEQUENCE Main\n{\n") + row.m_szBody + "}\n");
        ASSERT_NE(pSequence, nullptr);
        const SSequenceData* pRecord = pSequence->GetTimeController();
        ASSERT_NE(pRecord, nullptr);
        EXPECT_EQ(pRecord->m_iTimeSourceKey, row.m_iKey);
        EXPECT_NEAR(pRecord->m_dDuration, row.m_dRecordDuration, 1e-3);
        EXPECT_NEAR(pSequence->GetDuration(), row.m_dDuration, 1e-3);
        EXPECT_EQ(pRecord->m_pSound, row.m_bMusic ? m_pMusic : nullptr);
        // One end sync when the sound becomes the record's, none otherwise: a load that falls back
        // to the system clock must not leave one on the sound.
        EXPECT_EQ(m_pMusic->m_iEndSyncs, row.m_bMusic ? 1 : 0);
        EXPECT_DOUBLE_EQ(pSequence->GetStart(), 0.0);
        EXPECT_EQ(pSequence->GetTrackCount(), 0u);
    }

    const double MISSING = CEntity::MISSING_DOUBLE;
    // The 12 differs from the sound's 7.5, so the duration tells who won: with the audio layer up
    // and a sound of 7.5 the result is 7.5, while without the layer or with a length of 0 it is
    // 12.
    const char* const AUDIO_12 = "TIME_CONTROLLER Clock\n{\nTIME_SOURCE = audio\nSOUND = MUSIC\nDURATION = 12\n}\n";

    // The ends of the range are easy to mix up: without a controller and without a DURATION the
    // result is 0, but a SYSTEM controller that lacks its own DURATION gives the missing value.
    // Two controllers count as none, so their 12 is ignored and the sequence's 30 stands. An
    // unknown source such as MIDI also leaves the 30 in place, and its key is 0.
    INSTANTIATE_TEST_SUITE_P(
        Sequencer, TimeController,
        ::testing::Values(
            SControllerRow{"NoController", "DURATION = 30\n", false, 7.5, 1, 30.0, 30.0, false},
            SControllerRow{"NoControllerNorDuration", "", false, 7.5, 1, 0.0, 0.0, false},
            SControllerRow{"TwoControllersCountAsNone", "DURATION = 30\nTIME_CONTROLLER A\n{\nTIME_SOURCE = SYSTEM\nDURATION = 12\n}\n"
                                                        "TIME_CONTROLLER B\n{\nTIME_SOURCE = SYSTEM\nDURATION = 12\n}\n",
                           false, 7.5, 1, 30.0, 30.0, false},
            SControllerRow{"System", "DURATION = 30\nTIME_CONTROLLER Clock\n{\nTIME_SOURCE = SYSTEM\nDURATION = 12\n}\n", false, 7.5, 1,
                           12.0, 12.0, false},
            SControllerRow{"SystemWithoutDuration", "TIME_CONTROLLER Clock\n{\nTIME_SOURCE = SYSTEM\n}\n", false, 7.5, 1, MISSING,
                           MISSING, false},
            SControllerRow{"AudioInLowerCase", AUDIO_12, true, 7.5, 2, 7.5, 7.5, true},
            SControllerRow{"AudioWithoutTheAudioLayer", AUDIO_12, false, 7.5, 1, 12.0, 12.0, false},
            SControllerRow{"AudioWithAMissingSound", "TIME_CONTROLLER Clock\n{\nTIME_SOURCE = AUDIO\nSOUND = Other\nDURATION = 12\n}\n",
                           true, 7.5, 1, 12.0, 12.0, false},
            SControllerRow{"AudioWithASilentSound", AUDIO_12, true, 0.0, 1, 12.0, 12.0, false},
            SControllerRow{"OtherTimeSource", "DURATION = 30\nTIME_CONTROLLER Clock\n{\nTIME_SOURCE = MIDI\nDURATION = 12\n}\n", false,
                           7.5, 0, 30.0, 30.0, false}),
        [](const ::testing::TestParamInfo<SControllerRow>& info) { return std::string(info.param.m_szName); });

    // Music that cannot carry the show: the system clock runs for the
    // controller's DURATION, else the sequence's own, and the reason is said
    // whenever the audio layer is up.
    TEST_F(SequenceScripts, AudioWithoutMusicFallsBackToTheDurationThatIsGiven)
    {
        // The time source key and the null sound are the same for all rows, so they are checked in
        // the loop and have no column here.
        struct SRow
        {
            const char* m_szName;
            const char* m_szSequenceKeys;
            const char* m_szControllerKeys;
            bool m_bAudioReady;
            double m_dSoundLength;
            double m_dDuration;
            const char* m_szMessage; // null: none
        };
        // The controller's duration comes first: 30 on the sequence and 12 on the controller give
        // 12, and 30 is used only when the controller has none. With neither, the result is the
        // missing value and the message says so. The rows without an audio layer take the same
        // durations but expect no message.
        const SRow rows[] = {
            {"missing sound, controller's duration", "", "SOUND = Other\nDURATION = 12\n", true, 7.5, 12.0, "SOUND Other is missing or silent"},
            {"missing sound, sequence's duration", "DURATION = 30\n", "SOUND = Other\n", true, 7.5, 30.0, "for 30 s without music"},
            {"missing sound, both durations", "DURATION = 30\n", "SOUND = Other\nDURATION = 12\n", true, 7.5, 12.0, "for 12 s"},
            {"missing sound, no duration", "", "SOUND = Other\n", true, 7.5, CEntity::MISSING_DOUBLE, "no DURATION is given"},
            {"no sound named", "DURATION = 30\n", "", true, 7.5, 30.0, "is missing or silent"},
            {"silent sound, sequence's duration", "DURATION = 30\n", "SOUND = Music\n", true, 0.0, 30.0, "SOUND Music is missing or silent"},
            {"no audio layer, sequence's duration", "DURATION = 30\n", "SOUND = Music\n", false, 7.5, 30.0, nullptr},
            {"no audio layer, controller's duration", "DURATION = 30\n", "SOUND = Music\nDURATION = 12\n", false, 7.5, 12.0, nullptr},
        };
        for (const SRow& row : rows)
        {
            SCOPED_TRACE(row.m_szName);
            m_pMusic->m_dLength = row.m_dSoundLength;
            std::unique_ptr<CAudioUp> pAudio = row.m_bAudioReady ? std::make_unique<CAudioUp>() : nullptr;
            // Without this the message of the row before would still be there, and the rows that
            // expect none would fail.
            ClearLastMessage();
            std::unique_ptr<CSequence> pSequence =
                LoadMain(std::string("SEQUENCE Main\n{\n") + row.m_szSequenceKeys + "TIME_CONTROLLER Clock\n{\nTIME_SOURCE = AUDIO\n" +
                         row.m_szControllerKeys + "}\n}\n");
            ASSERT_NE(pSequence, nullptr);
            const SSequenceData* pRecord = pSequence->GetTimeController();
            ASSERT_NE(pRecord, nullptr);
            EXPECT_EQ(pRecord->m_iTimeSourceKey, 1);
            EXPECT_EQ(pRecord->m_pSound, nullptr);
            EXPECT_NEAR(pRecord->m_dDuration, row.m_dDuration, 1e-3);
            EXPECT_NEAR(pSequence->GetDuration(), row.m_dDuration, 1e-3);
            const std::string strMessage = GetLastMessage();
            if (row.m_szMessage == nullptr)
                EXPECT_EQ(strMessage, "");
            else
            {
                EXPECT_NE(strMessage.find(row.m_szMessage), std::string::npos) << strMessage;
                // The message also has to name the script, so that the reader of it knows which
                // file to correct.
                EXPECT_NE(strMessage.find("Main.script"), std::string::npos) << strMessage;
            }
        }
    }

    TEST_F(SequenceScripts, MissingAndBrokenScriptsGiveWhatTheyHold)
    {
        // Three ways to get no sequence: no file, a file with another entity in it, and an empty
        // file. None of them may leave a record in the description, which is why the count is
        // checked before the first good load.
        EXPECT_EQ(Load((m_Folder.Get() / "Sequences" / "Absent.script").string(), &m_Desc), nullptr);
        EXPECT_EQ(Load(Write("NoSequence", "sequence_track Main\n{\n}\n"), &m_Desc), nullptr);
        EXPECT_EQ(Load(Write("Empty", ""), &m_Desc), nullptr);
        EXPECT_EQ(m_Desc.m_Sequences.GetCount(), 0u);

        // A track script that is missing or holds no track is left out.
        Write("NotATrack", "SEQUENCE Inner\n{\n}\n");
        std::unique_ptr<CSequence> pSequence =
            LoadMain("SEQUENCE Main\n{\nDURATION = 5\nTRACKS T\n{\nTRACK = Missing\nTRACK = NotATrack\n}\n}\n");
        ASSERT_NE(pSequence, nullptr);
        EXPECT_EQ(pSequence->GetTrackCount(), 0u);
        EXPECT_TRUE(pSequence->GetTimeController()->m_Tracks.empty());

        // Without a TRACKS child the sequence has no tracks.
        pSequence = LoadMain("SEQUENCE Main\n{\nDURATION = 5\n}\n");
        ASSERT_NE(pSequence, nullptr);
        EXPECT_EQ(pSequence->GetTrackCount(), 0u);

        // Text that breaks off still reads as far as it goes.
        Write("Track_01", "sequence_track T\n{\nsequence_block B\n{\nTIME = 1\nDURATION = 2\nCONTENT C\n{\nTYPE = NULL\n");
        // Both scripts stop before their closing braces. The test leaves open how many tracks and
        // blocks survive; it only demands that each block that does has its content.
        pSequence = LoadMain("SEQUENCE Main\n{\nDURATION = 5\nTRACKS T\n{\nTRACK = Track_01\n");
        ASSERT_NE(pSequence, nullptr);
        for (const CSequenceTrack* pTrack : pSequence->GetTracks())
            for (const CSequenceBlock* pBlock : pTrack->GetBlocks())
                EXPECT_NE(pBlock->GetContent(), nullptr);
    }

    TEST_F(SequenceScripts, WithoutADescriptionTheSequenceKeepsItsRecord)
    {
        // The null stands for the description. The sequence still needs its record, since the time
        // controller is read from it, and with no controller in the script the key is 1 as usual.
        std::unique_ptr<CSequence> pSequence = Load(Write("Main", "SEQUENCE Main\n{\nDURATION = 5\n}\n"), nullptr);
        ASSERT_NE(pSequence, nullptr);
        ASSERT_NE(pSequence->GetTimeController(), nullptr);
        EXPECT_EQ(pSequence->GetTimeController()->m_iTimeSourceKey, 1);
    }

    TEST_F(SequenceScripts, LooseTrackNamesStayBesideTheSequence)
    {
        const std::string strTrack = "sequence_track T\n{\n}\n";
        // This file really exists one folder above the sequence, as the absolute one does further
        // down, so these names are turned down for where they point and not because nothing is
        // there.
        m_Folder.Write("Outside.script", strTrack);
        const std::string strAbsolute = Write("Absolute", strTrack);
        Write("Tracks\\Inner", strTrack);
        // Track names are given without their extension, so ".script" is cut off the path again.
        const std::string strAbsoluteName = strAbsolute.substr(0, strAbsolute.size() - std::string(".script").size());

        // Four names, of which one may load: two lead upwards, with either kind of slash, one is
        // absolute, and Tracks\Inner goes down into a subfolder, which is allowed.
        std::unique_ptr<CSequence> pSequence = LoadMain("SEQUENCE Main\n{\nTRACKS T\n{\nTRACK = ..\\Outside\nTRACK = ../Outside\n"
                                                        "TRACK = " + strAbsoluteName + "\nTRACK = Tracks\\Inner\n}\n}\n");
        ASSERT_NE(pSequence, nullptr);
        ASSERT_EQ(pSequence->GetTrackCount(), 1u);
        EXPECT_EQ(pSequence->GetTimeController()->m_Tracks.size(), 1u);
        const std::string strMessage = GetLastMessage();
        // Searching backwards from position 0 can only match at the start, so this checks the
        // message's beginning. The absolute name is the last one refused, hence the one the last
        // message is about.
        EXPECT_EQ(strMessage.rfind("Can't load track \"" + strAbsoluteName + "\" of ", 0), 0u) << strMessage;
        EXPECT_NE(strMessage.find("Main.script: the name is empty or leaves the content folder"), std::string::npos)
            << strMessage;
    }

    TEST_F(SequenceScripts, PackageTracksAreEntriesBesideTheSequence)
    {
        const AssetLoadingTest::PakEntries entries = {
            {"Nodes\\Scene_Test\\Sequences\\Main.script", "SEQUENCE Main\n{\nDURATION = 5\nTRACKS T\n{\nTRACK = Track_01\nTRACK = ..\\Gone\n}\n}\n"},
            {"Nodes\\Scene_Test\\Sequences\\Track_01.script", MUSIC_TRACK},
        };
        CPakReader pak;
        ASSERT_TRUE(pak.OpenPackage(m_Folder.Write("Quellory.dat", MakePackage(entries)).string()));
        // The reverse of the fixture's Load: the path is empty, and the entry's key and the open
        // package say where the script is.
        std::unique_ptr<CSequence> pSequence(
            LoadSequence(std::string(), &m_Node, &m_Desc, "Nodes\\Scene_Test\\Sequences\\Main.script", &pak));
        ASSERT_NE(pSequence, nullptr);
        ASSERT_EQ(pSequence->GetTrackCount(), 1u);
        EXPECT_EQ(pSequence->GetTracks().Get(0)->GetName(), "Music");
        auto* pSound = dynamic_cast<CSeqeunceContentSound*>(pSequence->GetTracks().Get(0)->GetBlocks().Get(0)->GetContent());
        ASSERT_NE(pSound, nullptr);
        EXPECT_EQ(pSound->GetSound(), m_pMusic);
    }

    // The node's "Sequences.script" names the sequence through an ASSETS
    // manifest; the asset machinery reads it into the scene.
    TEST(SequenceReader, SceneLoadsItsSequencesThroughTheAssetScripts)
    {
        // Declared outside the loop, so the reader for SEQUENCE entries serves both kinds of
        // content.
        CScopedAssetReader reader("SEQUENCE", &ReadSequenceAsset);
        for (const int iKind : {CONTENT_KIND_SCRIPTS, CONTENT_KIND_PAK})
        {
            SCOPED_TRACE(iKind);
            CTempFolder folder;
            const AssetLoadingTest::PakEntries entries = {
                {"Nodes\\Scene_Test\\Assets\\Sequences.script", "ASSETS Sequences\n{\nSEQUENCE = Main\n}\n"},
                {"Nodes\\Scene_Test\\Sequences\\Main.script", "SEQUENCE Main\n{\nDURATION = 5\nTRACKS T\n{\nTRACK = Track_01\n}\n}\n"},
                {"Nodes\\Scene_Test\\Sequences\\Track_01.script", FRAMES_TRACK},
            };
            // The entries are the same for both kinds, only their home differs: in the package the
            // key is used as it is, as a loose file it goes below Content\.
            if (iKind == CONTENT_KIND_PAK)
                folder.Write("Quellory.dat", MakePackage(entries));
            else
                for (const auto& [strKey, strText] : entries)
                    folder.Write("Content\\" + strKey, strText);
            ASSERT_TRUE(CreateContent(folder.GetRoot(), "Quellory", "Quellory", iKind));

            CScene scene;
            scene.SetName("Scene_Test");
            SContentDesc desc;
            EXPECT_TRUE(scene.LoadAssets(&desc));
            // Asked for in lower case although the script says Main, so the lookup has to ignore
            // case.
            auto* pSequence = dynamic_cast<CSequence*>(scene.FindSequence("main"));
            ASSERT_NE(pSequence, nullptr);
            EXPECT_EQ(pSequence->GetTrackCount(), 1u);
            ASSERT_EQ(desc.m_Sequences.GetCount(), 1u);
            EXPECT_EQ(pSequence->GetTimeController(), desc.m_Sequences.Get(0));
            // The sequence points at a record in desc, which is declared after the scene and so
            // destroyed before it; the scene is therefore released by hand while desc is still
            // alive. The content goes last, so the next kind can create its own.
            scene.Release();
            DestroyContent();
        }
    }
}
