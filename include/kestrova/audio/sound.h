#pragma once

#include <SDL_stdinc.h>

#include <cstddef>
#include <string>

#include <kestrova/audio/audio.h>

struct Mix_Chunk;

// How CSound::Play plays a sound, a small value made with its chained setters:
//   click.Play(CPlay().Volume(0.5f).Pan(-1.0f));
struct CPlay {
    // Plays for ever (loops).
    static constexpr int kForever = -1;

    float volume = 1.0f;  // 0 … 1: the samples scaled by VolumeLevel(volume) / 128
    float pan = 0.0f;     // −1 (left alone) … 0 (centre) … 1 (right alone): PanLeft, PanRight
    int loops = 0;        // extra repeats: 0 plays once, n plays n + 1 times, kForever for ever
    int fadeInMs = 0;     // the volume rises from 0 over this many milliseconds (≥ 0)

    constexpr CPlay Volume(float value) const {
        CPlay p = *this;
        p.volume = value;
        return p;
    }
    constexpr CPlay Pan(float value) const {
        CPlay p = *this;
        p.pan = value;
        return p;
    }
    constexpr CPlay Loops(int value) const {
        CPlay p = *this;
        p.loops = value;
        return p;
    }
    constexpr CPlay FadeIn(int ms) const {
        CPlay p = *this;
        p.fadeInMs = ms;
        return p;
    }
};

// A sound effect: a WAV or OGG file (or whatever else SDL_mixer decodes) decoded whole into the
// format of the open audio device (gAudio), played on a free mixing channel as often as asked,
// several plays at once.
//
// Set-up and release: Load (while audio is open), then Destroy when done, or let the
// destructor release it. A CSound is moved, never copied (it may live in a std::vector): the
// moved-to CSound takes the sound and its reason, the moved-from one holds none.
class CSound {
public:
    // Holds no sound.
    CSound() = default;
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;
    // Takes other's sound and reason; other is left holding none.
    CSound(CSound&& other) noexcept;
    // Releases the sound held (Destroy), then takes other's; moving onto itself changes nothing.
    CSound& operator=(CSound&& other) noexcept;
    // Releases the sound held (Destroy).
    ~CSound();

    // Decodes the file at path and holds it instead of the sound held so far. False, with the
    // reason in Error() and the sound held before kept, when path is null, audio is not open,
    // or the file is missing, unreadable or not a sound SDL_mixer decodes. Never prints.
    bool Load(const char* path);
    // The same from size bytes at bytes (copied from as it decodes; not kept).
    bool LoadFromMemory(const void* bytes, size_t size);
    // Stops every play of the sound and releases it; the CSound may be loaded again. Safe to
    // call again, with audio open or closed.
    void Destroy();

    // Whether a sound is held.
    bool Loaded() const { return chunk != nullptr; }
    // Its length in sample frames at the device's frequency; 0 without a sound.
    Uint32 Frames() const { return frames; }
    // Why the last of its calls that failed failed; "" after a Load that succeeded and before
    // any failure. Never null.
    const char* Error() const { return error.c_str(); }

    // Starts a play on the lowest free mixing channel, as how says; *channel (when not null) is
    // then its handle for gAudio.Playing, Stop and FadeOut. The channel's volume and panning are
    // set before the play starts, so its first sample is already at them. False, with the
    // reason, when no sound is held, audio is not open (or was closed since the Load), a
    // value of how is outside its range (NaN included), or every channel plays.
    bool Play(const CPlay& how = CPlay(), CChannel* channel = nullptr);
    // Stops every play of the sound at once. False without a sound or audio.
    bool Stop();
    // Fades every play of it out over ms milliseconds (≥ 0). False as Stop, or for ms < 0.
    bool FadeOut(int ms);
    // Whether some play of it still sounds.
    bool Playing() const;

private:
    bool Fail(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool Ready();
    bool Take(Mix_Chunk* loaded);

    Mix_Chunk* chunk = nullptr;
    Uint32 frames = 0;
    Uint64 opening = 0;  // the gAudio opening it was decoded for
    std::string error;
};
