#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <kestrova/audio/audio.h>

struct _Mix_Music;

// A piece of music: an OGG or WAV file (or whatever else SDL_mixer plays as music) decoded as it
// plays, on the open audio device (gAudio). One music plays at a time: starting one stops
// whichever played before, at once (a fade-out of it included).
//
// Set-up and release: Load (while audio is open), then Destroy when done, or let the
// destructor release it. A CMusic is moved, never copied: the moved-to CMusic takes the music,
// its volume and its reason, the moved-from one holds none.
class CMusic {
public:
    // Plays for ever (loops).
    static constexpr int kForever = -1;

    CMusic() = default;
    CMusic(const CMusic&) = delete;
    CMusic& operator=(const CMusic&) = delete;
    CMusic(CMusic&& other) noexcept;
    CMusic& operator=(CMusic&& other) noexcept;
    ~CMusic();

    // Opens the file at path (read from while the music plays) and holds it instead of the
    // music held so far. False, with the reason in Error() and the music held before kept, when
    // path is null, audio is not open, or the file is missing, unreadable or not music SDL_mixer
    // plays. Never prints.
    bool Load(const char* path);
    // The same from a copy of the size bytes at bytes, which the CMusic keeps.
    bool LoadFromMemory(const void* bytes, size_t size);
    // Stops the music if it plays and releases it; safe to call again, with audio open or closed.
    void Destroy();

    bool Loaded() const { return music != nullptr; }
    // Why the last of its calls that failed failed; "" after a Load that succeeded and before
    // any failure. Never null.
    const char* Error() const { return error.c_str(); }

    // Starts it from the beginning at its volume: loops extra repeats (0 plays once, n plays
    // n + 1 times, kForever for ever, at most INT_MAX − 1). False, with the reason, without
    // music or audio (or audio closed since the Load), for loops outside −1 … INT_MAX − 1, or
    // when SDL_mixer cannot start it.
    bool Play(int loops = 0);
    // The same, its volume rising from 0 over ms milliseconds (≥ 0).
    bool FadeIn(int ms, int loops = 0);
    // Fades it out over ms milliseconds (≥ 0), then it stops. False, with the reason, when it
    // does not play now, or for ms < 0.
    bool FadeOut(int ms);
    // Pauses it where it is, and plays on from there. False when it does not play now.
    bool Pause();
    bool Resume();
    // Stops it at once. False when it does not play now.
    bool Stop();
    // Whether it plays now (paused or fading included); Paused whether it is paused.
    bool Playing() const;
    bool Paused() const;

    // Its volume 0 … 1 (VolumeLevel, as for sounds), from now on when it plays and for every
    // later Play. False, with the reason and the volume unchanged, outside 0 … 1 (NaN included).
    bool SetVolume(float volume);
    float Volume() const { return volume; }

private:
    bool Fail(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool Ready();
    bool Take(_Mix_Music* loaded, std::vector<unsigned char> bytes);
    bool Start(int ms, int loops);

    _Mix_Music* music = nullptr;
    std::vector<unsigned char> memory;  // the bytes a LoadFromMemory music is read from
    Uint64 opening = 0;
    float volume = 1.0f;
    std::string error;
};
