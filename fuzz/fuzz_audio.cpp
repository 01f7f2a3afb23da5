// Decodes arbitrary bytes as a sound and, when they decode, plays a little of them at an
// output rate other than the sound's, through the mixer on a hand-driven output.
#include "Audio/kv_AudioDecoder.cpp"
#include "Audio/kv_AudioError.cpp"
#include "Audio/kv_AudioMixer.cpp"
#include "Audio/kv_AudioResampler.cpp"
#include "Audio/kv_VorbisDecoder.cpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
    class CFuzzOutput : public Korvane::IAudioOutput
    {
    public:
        bool Open(uint32_t, Korvane::IAudioRenderer* pRenderer) override
        {
            m_pRenderer = pRenderer;
            return true;
        }
        void Close() override {}
        uint64_t GetPlayedFrames() override { return m_ullPlayed; }
        void DropQueued(uint64_t ullRendered) override { m_ullPlayed = ullRendered; }

        void Run(uint32_t uiBlocks)
        {
            std::vector<int16_t> block(512 * 2);
            for (uint32_t i = 0; i < uiBlocks; ++i)
            {
                m_pRenderer->Render(block.data(), 512);
                m_ullPlayed += 512;
                m_pRenderer->OnPlayed(m_ullPlayed);
            }
        }

    private:
        Korvane::IAudioRenderer* m_pRenderer = nullptr;
        uint64_t m_ullPlayed = 0;
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uiSize)
{
    Korvane::SDecodedAudio audio;
    if (Korvane::DecodeAudio(pData, uiSize, audio) != Korvane::AUDIO_OK)
        return 0;
    if (audio.m_Samples.size() > 4u * 1024 * 1024)
        return 0; // enough decoding; mixing that much only slows the run
    Korvane::CAudioMixer mixer;
    auto pOutput = std::make_unique<CFuzzOutput>();
    CFuzzOutput* pDriver = pOutput.get();
    if (!mixer.Init(std::move(pOutput), 48000))
        return 0;
    const uint32_t h = mixer.CreateStream(std::move(audio));
    mixer.Play(h, false);
    pDriver->Run(4);
    mixer.SetPosition(h, mixer.GetLength(h) / 2);
    pDriver->Run(2);
    (void)mixer.GetPosition(h);
    mixer.Free();
    return 0;
}
