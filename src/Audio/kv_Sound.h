#pragma once

#include "Assets/kv_Asset.h"

namespace Korvane
{
    // A sound asset: the playback interface. This base plays nothing; the audio
    // layer's form (CBassSound) gives the operations their body.
    class CSound : public CAsset
    {
    public:
        CSound() : CAsset(ASSET_KIND_SOUND) {}
        ~CSound() override = default;

        virtual void Play() {}
        virtual void PlayFrom(double dSeconds) { (void)dSeconds; }
        virtual void Stop() {}
        virtual void Pause() {}
        virtual void Resume() {}
        virtual void Seek(double dSeconds) { (void)dSeconds; }
        virtual double GetPosition() { return 0.0; }
        virtual double GetPositionSafe() { return 0.0; }
        virtual void SetEndSync() {}
        virtual double GetLength() { return 0.0; }
        virtual bool IsPlaying() { return false; }
    };
}
