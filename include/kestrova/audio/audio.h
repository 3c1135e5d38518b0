#pragma once

#include <SDL_stdinc.h>

#include <string>
#include <vector>

// The sound output of the program, through SDL_mixer: one audio device, opened and closed in
// one pair (Open, Close), on which sounds (CSound, audio/sound.h) play on mixing channels and
// one music (CMusic, audio/music.h) at a time.
//
// Samples are mixed as signed 16-bit numbers in the machine's byte order, at the options'
// frequency and number of output channels exactly (SDL converts for a device that wants
// another format): a sound plays its samples scaled by its volume as SDL_mixer scales them
// (level × sample / 128, truncated towards 0, level = VolumeLevel(volume)), panned first as
// Mix_SetPanning states (each side's sample × PanLeft or PanRight / 255), and plays at once add
// up, clamped to the 16-bit range. Fades follow the clock, not the samples mixed: SDL_mixer
// steps a fade once a mix (chunkSamples), by the milliseconds gone since it began.
//
// Every call that can fail answers false and keeps its reason in Error() (the object's own for
// CSound and CMusic); none prints or ends the process. A machine without an audio device, or
// one SDL cannot open, is such a failure: Open answers false with the reason, and every sound
// or music call after it answers false with "audio is not open", while the program goes on.
// The libraries under SDL's audio drivers write their search for a device on standard error
// (ALSA's, when it finds none): on POSIX systems Open points standard error at /dev/null while
// SDL's audio starts and opens the device, and gives it back before it returns, so that what
// another thread writes there in those moments is lost too.
//
// During a replay (gSystem.Replaying()) sounds are played as the program's calls make them, as
// they were while it recorded (a replay that runs faster than the recorded run plays them
// closer together). With SetMutedDuringReplay(true) they are played muted instead:
// each Play, FadeIn and music volume change made while replaying sets every sound's and the
// music's volume to 0, and the first made after the replay gives them back; the calls answer
// as they would unmuted.

// The options of Open, a plain value made field by field or with its With... steps:
//   gAudio.Open(CAudioOptions().WithFrequency(48000).WithChannels(32));
struct CAudioOptions {
    int frequency = 44100;    // sample frames a second, 8000 … 192000
    int outputChannels = 2;   // 1 (mono) or 2 (stereo, left sample first)
    int chunkSamples = 1024;  // sample frames mixed at a time (the delay), 64 … 32768
    int channels = 16;        // mixing channels: the sounds that can play at once, 1 … 256

    // Each With... step returns a copy with that one field changed; Open checks the values.
    constexpr CAudioOptions WithFrequency(int value) const {
        CAudioOptions options = *this;
        options.frequency = value;
        return options;
    }
    constexpr CAudioOptions WithOutputChannels(int value) const {
        CAudioOptions options = *this;
        options.outputChannels = value;
        return options;
    }
    constexpr CAudioOptions WithChunkSamples(int value) const {
        CAudioOptions options = *this;
        options.chunkSamples = value;
        return options;
    }
    constexpr CAudioOptions WithChannels(int value) const {
        CAudioOptions options = *this;
        options.channels = value;
        return options;
    }
};

// SDL_mixer's volume level of a volume 0 … 1: ⌊128 · volume + ½⌋, so 0 → 0, 0.5 → 64 and 1 →
// 128 (MIX_MAX_VOLUME); levels are exact for every multiple of 1/128. Only for volumes in 0 … 1.
constexpr int VolumeLevel(float volume) { return static_cast<int>(volume * 128.0f + 0.5f); }

// SDL_mixer's panning (Mix_SetPanning's left and right, 0 … 255) of a pan −1 … 1: the side the
// pan leans from is turned down, the other kept whole. left = 255 for pan ≤ 0, else
// ⌊255 · (1 − pan) + ½⌋; right = 255 for pan ≥ 0, else ⌊255 · (1 + pan) + ½⌋. So −1 is the
// left side alone, 0 both whole (no panning at all), 1 the right side alone.
constexpr int PanLeft(float pan) {
    return pan <= 0.0f ? 255 : static_cast<int>(255.0f * (1.0f - pan) + 0.5f);
}
constexpr int PanRight(float pan) {
    return pan >= 0.0f ? 255 : static_cast<int>(255.0f * (1.0f + pan) + 0.5f);
}

// One play of a sound: the mixing channel it was given and which play on that channel it is.
// A later play on the same channel is another play: calls on this one no longer touch it.
struct CChannel {
    int index = -1;   // the mixing channel, 0 … Channels() − 1; −1 for no play
    Uint64 play = 0;  // the play's number, counted over the whole process from 1; 0 for none
};

class CAudio {
public:
    // Starts SDL's audio and SDL_mixer (with its OGG decoder, where there is one) and opens the
    // default audio device with options. False, with the reason in Error(), when audio is
    // already open, an option is outside its range (nothing is started then), SDL's audio
    // cannot start (no driver, or the one SDL_AUDIODRIVER names is not there) or no device can
    // be opened: then everything started is stopped again. Sounds and music loaded before a
    // Close are for that device: load them again after a new Open.
    bool Open(const CAudioOptions& options = CAudioOptions());
    // Stops every sound and the music, closes the device and stops SDL_mixer and SDL's audio.
    // Does nothing when audio is not open; safe to call again, and after the screen's Destroy
    // (SDL_Quit), which stops the device under it. Loaded sounds and music stay loaded, to be
    // destroyed by their owners, and no longer play.
    void Close();
    // True from an Open that succeeded until Close.
    bool Opened() const { return opened; }

    // What the device was opened with (the options Open took); 0 when audio is not open.
    int Frequency() const { return opened ? options.frequency : 0; }
    int OutputChannels() const { return opened ? options.outputChannels : 0; }
    int Channels() const { return opened ? options.channels : 0; }
    // The name of the audio driver SDL runs on ("pulseaudio", "alsa", "disk", ...); "" when audio
    // is not open.
    const char* Driver() const { return driver.c_str(); }

    // Whether that play of a sound still sounds (paused or fading included). False for a play
    // that has ended, one whose channel a later play has taken, and when audio is not open.
    bool Playing(CChannel channel) const;
    // Stops that play at once, when it still sounds; a play that has ended is left alone. False,
    // with the reason, when audio is not open or channel is no play Play gave.
    bool Stop(CChannel channel);
    // Fades that play out over ms milliseconds (≥ 0; 0 stops it at once), when it still sounds.
    // False, with the reason, as Stop, or for a negative ms.
    bool FadeOut(CChannel channel, int ms);
    // Stops every sound at once (the music plays on). False when audio is not open.
    bool StopSounds();

    // Whether sounds and music play muted during a replay (see above). Off at first.
    void SetMutedDuringReplay(bool muted);
    bool MutedDuringReplay() const { return mutedDuringReplay; }
    // Whether sounds and music are muted now: the option is on and gSystem is replaying.
    bool Muted() const;

    // Why the last of its calls that failed failed; a call that succeeds clears it. Never null.
    const char* Error() const { return error.c_str(); }

private:
    friend class CSound;
    friend class CMusic;

    bool Fail(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The play's channel, when it is one Play gave and still plays; −1 otherwise.
    int Sounding(CChannel channel) const;
    // A free mixing channel for a play; −1 when every one plays.
    int FreeChannel() const;
    // A new play's handle on channel index.
    CChannel NewPlay(int index);
    // Sets the master and music volumes for Muted() as it is now.
    void ApplyMute();

    bool opened = false;
    bool mutedDuringReplay = false;
    int mixFlags = 0;  // what MixInit returned, to pair it
    CAudioOptions options;
    std::string driver;
    Uint64 opening = 0;            // which Open this is: 1, 2, ... (0 before any)
    Uint64 plays = 0;              // plays given so far, over the whole process
    std::vector<Uint64> channels;  // the play each mixing channel was given last
    const void* music = nullptr;   // the music started last (a Mix_Music)
    int musicLevel = 128;          // its volume level
    std::string error;
};

// The one audio output of the program.
extern CAudio gAudio;
