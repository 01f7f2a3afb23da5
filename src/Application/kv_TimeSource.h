#pragma once

#include <cstdint>

namespace Korvane {

class CSound;

// Time-source kinds.
enum ETimeSourceKind : int
{
    TIME_SOURCE_SYSTEM = 1, // the performance counter
    TIME_SOURCE_SOUND = 2,  // the playing position of a sound
};

// Anything that reports the current time in seconds. Clocks read it every frame.
class ITimeSource
{
public:
    explicit ITimeSource(int kind) : m_iKind(kind) {}
    virtual ~ITimeSource() = default;

    ITimeSource(const ITimeSource&) = delete;
    ITimeSource& operator=(const ITimeSource&) = delete;

    int GetKind() const { return m_iKind; }

    virtual double GetTime() = 0;
    virtual void Restart() = 0;
    virtual void Start() = 0;
    virtual void Stop() = 0;

private:
    int m_iKind;
};

// Base of the sources that follow a sound.
class CSoundTimeSource : public ITimeSource
{
public:
    CSoundTimeSource() : ITimeSource(TIME_SOURCE_SOUND) {}

    virtual void SetSound(CSound* sound) = 0;
};

} // namespace Korvane
