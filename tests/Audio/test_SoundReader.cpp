/*
 * Checks how ReadSound turns a SOUND entity into a CSound, from a package entry or from a loose
 * file beside its script, and what it gives when the data is missing, undecodable or outside the
 * content folder. The fixture brings the audio layer up before each test and shuts it down
 * afterwards, so a sound has to be gone by the end of the test body. Package tests write a package
 * into a temporary folder, open it through m_Pak and hand ReadSound the script's key. Loose-file
 * tests load the script from disk and pass an empty key and a null package.
 */
#include "Audio/kv_SoundReader.h"

#include "Assets/kv_AssetReaders.h"
#include "Assets/kv_AssetScript.h"
#include "Assets/kv_AssetsManifest.h"
#include "Assets/kv_ScriptDocument.h"
#include "Audio/kv_Audio.h"
#include "Audio/kv_AudioLayer.h"
#include "Audio/kv_BassSound.h"
#include "Content/kv_Entity.h"
#include "Content/kv_PakReader.h"
#include "Content/kv_Script.h"
#include "Core/kv_Message.h"
#include "Scene/kv_EngineNode.h"

#include "kv_AudioTestSupport.h"
#include "support/kv_AssetLoadingSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Korvane;
using namespace AudioTest;
using AssetLoadingTest::CTempFolder;
using AssetLoadingTest::MakePackage;

namespace
{
    const char* const MUSIC_SCRIPT = "SOUND Music\n{\n    FILENAME = tone.wav\n}\n";

    // Goes by iterators and not by a C string, so the zero bytes inside a wave survive.
    std::string AsText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

    // Sounds read with the audio layer up on the null output.
    class SoundReaderTest : public ::testing::Test
    {
    protected:
        void SetUp() override { InitAudioOnDevice(AUDIO_DEVICE_NONE); }
        void TearDown() override { ShutdownAudio(); }

        void OpenPackage(const AssetLoadingTest::PakEntries& entries)
        {
            const auto path = m_Folder.Write("Quellory.dat", MakePackage(entries));
            // A failure here marks the test as failed but leaves only this helper; the test body
            // carries on.
            ASSERT_TRUE(m_Pak.OpenPackage(path.string()));
        }

        std::unique_ptr<CSound> Read(const std::string& strScriptKey)
        {
            // The same key is used twice: it finds the script, and it tells ReadSound in which
            // folder of the package FILENAME is looked up.
            OpenScript(&m_Pak, strScriptKey, m_Script, std::string());
            return std::unique_ptr<CSound>(ReadSound(m_Script, m_Script.GetEntity("SOUND", 0), strScriptKey, &m_Pak));
        }

        // Members are destroyed in reverse order, so the package reader and the script go before
        // the folder that holds the package file.
        CTempFolder m_Folder;
        CPakReader m_Pak;
        CScript m_Script;
        // The 0.75 is the length the tests expect back from GetLength.
        const std::vector<uint8_t> m_Wave = ToneWave(44100, 2, 0.75, 440.0);
    };
}

TEST_F(SoundReaderTest, PackageSoundIsTheEntryBesideItsScript)
{
    // The tone.wav at the package root is a decoy without playable data, so a length of 0.75 shows
    // that the entry beside the script was read.
    OpenPackage({{"Assets\\Sounds\\Music.script", MUSIC_SCRIPT},
                 {"Assets\\Sounds\\tone.wav", AsText(m_Wave)},
                 {"tone.wav", "not this one"}});
    std::unique_ptr<CSound> pSound = Read("Assets\\Sounds\\Music.script");
    ASSERT_NE(pSound, nullptr);
    EXPECT_EQ(pSound->GetName(), "Music");
    EXPECT_DOUBLE_EQ(pSound->GetLength(), 0.75);
    // A packaged sound has no file of its own on disk, so the name is a placeholder and the path
    // is empty.
    EXPECT_EQ(pSound->GetFileName(), "undefined_filename");
    EXPECT_EQ(pSound->GetFilePath(), "");
    // The stream decoded the entry when it was made: no copy of the encoded file is kept.
    EXPECT_TRUE(static_cast<CBassSound*>(pSound.get())->GetBytes().empty());
}

TEST_F(SoundReaderTest, PackageEntryThatIsMissingOrUnplayableGivesASilentSound)
{
    // Two ways to fail: Music.script names tone.wav, which has no entry, and Other.script names
    // other.wav, which starts like a wave file but holds no sound.
    OpenPackage({{"Assets\\Sounds\\Music.script", MUSIC_SCRIPT}, {"Assets\\Sounds\\Other.script", "SOUND Other\n{\n FILENAME = other.wav\n}\n"},
                 {"Assets\\Sounds\\other.wav", "RIFF garbage"}});
    for (const char* szKey : {"Assets\\Sounds\\Music.script", "Assets\\Sounds\\Other.script"})
    {
        CScript script;
        OpenScript(&m_Pak, szKey, script, std::string());
        std::unique_ptr<CSound> pSound(ReadSound(script, script.GetEntity("SOUND", 0), szKey, &m_Pak));
        ASSERT_NE(pSound, nullptr) << szKey;
        // Handle 0 means BASS has no stream. The sound object still exists and keeps its name.
        EXPECT_EQ(static_cast<CBassSound*>(pSound.get())->GetStreamHandle(), 0u) << szKey;
        EXPECT_DOUBLE_EQ(pSound->GetLength(), 0.0) << szKey;
        EXPECT_FALSE(pSound->GetName().empty()) << szKey;
    }
}

// Broken music plays as silence (the show runs on the clock); the message
// names the sound, where its data was looked for and what was wrong.
TEST_F(SoundReaderTest, BrokenMusicSaysWhichAndWhy)
{
    // The offsets count on the fmt chunk coming first: 12 bytes of RIFF header, 8 of chunk header
    // and 2 of format tag put the channel count at 22 and the sample rate at 24.
    std::string strNoChannels = AsText(m_Wave);
    strNoChannels[22] = 0; // the fmt chunk's channel count
    strNoChannels[23] = 0;
    std::string strNoRate = AsText(m_Wave);
    for (size_t i = 24; i < 28; ++i)
        strNoRate[i] = 0; // its sample rate
    std::string strRandom(4096, '\0');
    uint32_t uiState = 12345;
    for (char& c : strRandom)
    {
        // A linear congruential generator with a fixed seed gives the same bytes on each run. The
        // top byte is taken because the low bits of such a generator repeat after short periods.
        uiState = uiState * 1664525u + 1013904223u;
        c = static_cast<char>(uiState >> 24);
    }
    const std::string strFormat = "the data is no RIFF WAVE or Ogg Vorbis stream the layer can decode";
    const struct
    {
        const char* m_szName;
        const char* m_szBytes; // null: no entry
        const std::string* m_pBytes;
        std::string m_strWhy;
    } rows[] = {
        {"NoChannels", nullptr, &strNoChannels, strFormat},
        {"NoSampleRate", nullptr, &strNoRate, strFormat},
        {"RandomBody", nullptr, &strRandom, strFormat},
        {"NoEntry", "", nullptr, "the package holds no such entry"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        AssetLoadingTest::PakEntries entries = {{"Assets\\Sounds\\Music.script", MUSIC_SCRIPT}};
        // The row without bytes leaves the entry out, so its package holds just the script.
        if (row.m_pBytes != nullptr)
            entries.push_back({"Assets\\Sounds\\tone.wav", *row.m_pBytes});
        CTempFolder folder;
        ASSERT_TRUE(m_Pak.OpenPackage(folder.Write("Quellory.dat", MakePackage(entries)).string()));
        // Cleared so that the text left by the row before cannot pass the check below.
        ClearLastMessage();
        std::unique_ptr<CSound> pSound = Read("Assets\\Sounds\\Music.script");
        ASSERT_NE(pSound, nullptr);
        EXPECT_DOUBLE_EQ(pSound->GetLength(), 0.0);
        const std::string strMessage = GetLastMessage();
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; more text may follow the reason.
        EXPECT_EQ(strMessage.rfind("Can't play sound \"Music\" from Assets\\Sounds\\tone.wav: " + row.m_strWhy, 0), 0u)
            << strMessage;
    }
}

TEST_F(SoundReaderTest, LooseFileNamesThatLeaveTheContentFolderAreRefused)
{
    m_Folder.Write("outside.wav", AsText(m_Wave));
    // Three steps up from Content\Assets\Sounds lead to the temporary folder, where outside.wav
    // really exists. The refusal therefore comes from the path and not from a missing file.
    const auto scriptPath = m_Folder.Write("Content\\Assets\\Sounds\\Music.script",
                                           "SOUND Music\n{\n    FILENAME = ..\\..\\..\\outside.wav\n}\n");
    CScript script;
    ASSERT_TRUE(script.LoadFile(scriptPath.string()));
    ClearLastMessage();
    std::unique_ptr<CSound> pSound(ReadSound(script, script.GetEntity("SOUND", 0), std::string(), nullptr));
    ASSERT_NE(pSound, nullptr);
    EXPECT_DOUBLE_EQ(pSound->GetLength(), 0.0);
    EXPECT_TRUE(pSound->GetFilePath().empty());
    const std::string strMessage = GetLastMessage();
    EXPECT_NE(strMessage.find("the file name is empty or leaves the content folder"), std::string::npos) << strMessage;
}

// A "sound" entity inside an asset script comes with an empty key: FILENAME is the whole key.
TEST_F(SoundReaderTest, EmptyKeyMakesTheFileNameTheWholeKey)
{
    OpenPackage({{"Music\\tone.wav", AsText(m_Wave)}});
    CScript script;
    script.LoadFile((m_Folder.Write("Sounds.script", "sound Theme\n{\n FILENAME = Music\\tone.wav\n}\n")).string());
    std::unique_ptr<CSound> pSound(ReadSound(script, script.GetEntity("sound", 0), std::string(), &m_Pak));
    ASSERT_NE(pSound, nullptr);
    EXPECT_EQ(pSound->GetName(), "Theme");
    EXPECT_DOUBLE_EQ(pSound->GetLength(), 0.75);
}

TEST_F(SoundReaderTest, LooseSoundIsTheFileInTheScriptsFolder)
{
    const auto scriptPath = m_Folder.Write("Content\\Assets\\Sounds\\Music.script", MUSIC_SCRIPT);
    m_Folder.Write("Content\\Assets\\Sounds\\tone.wav", AsText(m_Wave));
    CScript script;
    ASSERT_TRUE(script.LoadFile(scriptPath.string()));
    std::unique_ptr<CSound> pSound(ReadSound(script, script.GetEntity("SOUND", 0), std::string(), nullptr));
    ASSERT_NE(pSound, nullptr);
    EXPECT_EQ(pSound->GetName(), "Music");
    EXPECT_DOUBLE_EQ(pSound->GetLength(), 0.75);
    // Unlike a packaged sound, a loose one reports the name and path of its file.
    EXPECT_EQ(pSound->GetFileName(), "tone.wav");
    EXPECT_EQ(pSound->GetFilePath(), GetScriptFolder(script) + "tone.wav");
}

TEST_F(SoundReaderTest, NothingToReadMakesNothing)
{
    CScript script;
    // Null is the answer when there is no entity or no audio layer; bad data gives a silent sound
    // instead.
    EXPECT_EQ(ReadSound(script, nullptr, "Assets\\Sounds\\Music.script", nullptr), nullptr);
    ShutdownAudio(); // no factory
    script.LoadFile(m_Folder.Write("Music.script", MUSIC_SCRIPT).string());
    EXPECT_EQ(ReadSound(script, script.GetEntity("SOUND", 0), std::string(), nullptr), nullptr);
    // Brought up again so that TearDown finds a layer to shut down.
    InitAudioOnDevice(AUDIO_DEVICE_NONE);
}

// The manifest's SOUND kind opens "Assets\Sounds\<name>.script" and files the sound.
TEST_F(SoundReaderTest, ManifestEntryFilesThePackagedMusic)
{
    // Has to be in place before the manifest is read, since ReadAssetsManifest is handed no sound
    // reader itself.
    CScopedAssetReader reader("SOUND", &ReadSoundAsset);
    OpenPackage({{"Assets\\Sounds\\Music.script", MUSIC_SCRIPT}, {"Assets\\Sounds\\tone.wav", AsText(m_Wave)}});
    CScript manifest;
    manifest.LoadFile(m_Folder.Write("Sounds.script", "ASSETS Sounds\n{\n    SOUND = Music\n}\n").string());
    CEngineNode node(CEngineNode::NODE_KIND_OPUS);
    node.SetName("Opus");
    ReadAssetsManifest(manifest, manifest.GetEntity("ASSETS", 0), nullptr, &node, &m_Pak);
    // The sound is called "Music" and looked up as "music", so the lookup must ignore case.
    CSound* pSound = dynamic_cast<CSound*>(node.FindSound("music"));
    ASSERT_NE(pSound, nullptr);
    EXPECT_DOUBLE_EQ(pSound->GetLength(), 0.75);
    node.Release(); // sounds go before the layer is freed
}
