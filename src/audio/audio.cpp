/*
 * Opens and closes the mixer device through SDL_mixer and holds the state that CSound and CMusic
 * share. A successful Open raises `opening`, the number they stamp on what they load, so that data
 * from an earlier device is refused. NewPlay numbers the plays, and a CChannel counts as sounding
 * only while its number is still its channel's. The one music stream's owner and level are kept
 * here too, so that muting can silence it and later restore it.
 */
#include <kestrova/audio/audio.h>

#include <cstdarg>
#include <cstdio>

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <unistd.h>
#endif

#include <kestrova/app/system.h>
#include <kestrova/platform/result.h>
#include <kestrova/platform/sdl.h>

CAudio gAudio;

namespace {

// The one sample format: signed 16-bit, the machine's byte order.
constexpr Uint16 kFormat = AUDIO_S16SYS;

// The first option outside its range, as an option's name, its value and its range.
struct COptionRange {
    const char* name;
    int value, low, high;
};

// The process's standard error sent to nowhere, for the calls into SDL's audio drivers: the
// libraries under them (ALSA's among them) write their probing of missing devices there. The
// descriptor that was standard error, to give back with TakeErrorsBack; -1 where there is none
// to set aside, or on a system without descriptors.
int SetErrorsAside() {
#if defined(__unix__) && !defined(__EMSCRIPTEN__)
    // Text still buffered goes to the real standard error first, not to /dev/null.
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // After dup2, descriptor 2 refers to /dev/null by itself, so the extra descriptor can go. If a
    // step fails, standard error is unchanged and both are closed below.
    if (saved >= 0 && nowhere >= 0 && dup2(nowhere, STDERR_FILENO) >= 0) {
        close(nowhere);
        return saved;
    }
    if (nowhere >= 0) close(nowhere);
    if (saved >= 0) close(saved);
#endif
    return -1;
}

void TakeErrorsBack(int saved) {
#if defined(__unix__) && !defined(__EMSCRIPTEN__)
    if (saved < 0) return;
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
#else
    (void)saved;
#endif
}

}  // namespace

bool CAudio::Fail(const char* format, ...) {
    va_list args;
    va_start(args, format);
    error = CResult::FormatReason(format, args);
    va_end(args);
    return false;
}

// A failure undoes the steps already done in reverse order, and `opened` is set only after the
// last of them, so a failed Open can be tried again.
bool CAudio::Open(const CAudioOptions& wanted) {
    if (opened) return Fail("audio is already open (close it first)");
    const COptionRange ranges[] = {{"frequency", wanted.frequency, 8000, 192000},
                                   {"output channels", wanted.outputChannels, 1, 2},
                                   {"chunk samples", wanted.chunkSamples, 64, 32768},
                                   {"mixing channels", wanted.channels, 1, 256}};
    for (const COptionRange& r : ranges)
        if (r.value < r.low || r.value > r.high)
            return Fail("%s %d: must be %d … %d", r.name, r.value, r.low, r.high);

    // Every way out between here and the opened device must pass TakeErrorsBack, or the process
    // stays without its standard error.
    const int errors = SetErrorsAside();
    if (gSDL.InitSubSystem(SDL_INIT_AUDIO) != 0) {
        TakeErrorsBack(errors);
        return Fail("no audio: SDL's audio did not start: %s", gSDL.GetError());
    }
    // OGG where SDL_mixer has it; WAV needs no decoder. Without it an OGG file fails to load,
    // with SDL_mixer's reason: no failure of Open.
    mixFlags = gSDL.MixInit(MIX_INIT_OGG);
    const int status =
        gSDL.MixOpenAudio(wanted.frequency, kFormat, wanted.outputChannels, wanted.chunkSamples);
    TakeErrorsBack(errors);
    if (status != 0) {
        // The reason is read before the clean-up, whose SDL calls could replace it.
        Fail("no audio device: %s", gSDL.GetError());
        gSDL.MixQuit();
        gSDL.QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    if (gSDL.MixAllocateChannels(wanted.channels) != wanted.channels) {
        Fail("cannot make %d mixing channels: %s", wanted.channels, gSDL.GetError());
        gSDL.MixCloseAudio();
        gSDL.MixQuit();
        gSDL.QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    opened = true;
    options = wanted;
    const char* name = gSDL.GetCurrentAudioDriver();
    driver = name ? name : "";
    ++opening;
    // 0 means no play yet. `plays` is not reset here, so handles from an earlier opening do not
    // match the new numbers.
    channels.assign(static_cast<size_t>(wanted.channels), 0);
    music = nullptr;
    musicLevel = MIX_MAX_VOLUME;
    for (int i = 0; i < wanted.channels; ++i) gSDL.MixVolume(i, MIX_MAX_VOLUME);
    ApplyMute();
    error.clear();
    return true;
}

void CAudio::Close() {
    if (!opened) return;
    gSDL.MixHaltChannel(-1);
    gSDL.MixHaltMusic();
    gSDL.MixCloseAudio();
    gSDL.MixQuit();
    gSDL.QuitSubSystem(SDL_INIT_AUDIO);
    opened = false;
    driver.clear();
    channels.clear();
    music = nullptr;
}

// With play 5 on channel 2 and play 9 started there later, the handle {2, 5} finds 9 in
// channels[2] and gives -1. MixPlaying then sorts out a play that has ended by itself.
int CAudio::Sounding(CChannel channel) const {
    if (!opened || channel.index < 0 || channel.index >= options.channels) return -1;
    const size_t i = static_cast<size_t>(channel.index);
    if (channel.play == 0 || channels[i] != channel.play) return -1;
    return gSDL.MixPlaying(channel.index) ? channel.index : -1;
}

bool CAudio::Playing(CChannel channel) const { return Sounding(channel) >= 0; }

bool CAudio::Stop(CChannel channel) { return FadeOut(channel, 0); }

// A play that has already ended is a success with nothing to do. A handle is refused when NewPlay
// cannot have given it, such as play 0 or a number above `plays`.
bool CAudio::FadeOut(CChannel channel, int ms) {
    if (!opened) return Fail("audio is not open");
    if (ms < 0) return Fail("fade of %d ms: must be at least 0", ms);
    if (channel.index < 0 || channel.index >= options.channels || channel.play == 0 ||
        channel.play > plays)
        return Fail("channel %d, play %llu: no play of a sound", channel.index,
                    static_cast<unsigned long long>(channel.play));
    const int index = Sounding(channel);
    if (index >= 0) {
        if (ms == 0)
            gSDL.MixHaltChannel(index);
        else
            gSDL.MixFadeOutChannel(index, ms);
    }
    error.clear();
    return true;
}

bool CAudio::StopSounds() {
    if (!opened) return Fail("audio is not open");
    gSDL.MixHaltChannel(-1);
    error.clear();
    return true;
}

int CAudio::FreeChannel() const {
    for (int i = 0; i < options.channels; ++i)
        if (!gSDL.MixPlaying(i)) return i;
    return -1;
}

CChannel CAudio::NewPlay(int index) {
    channels[static_cast<size_t>(index)] = ++plays;
    return CChannel{index, plays};
}

void CAudio::SetMutedDuringReplay(bool muted) {
    mutedDuringReplay = muted;
    if (opened) ApplyMute();
}

bool CAudio::Muted() const { return mutedDuringReplay && gSystem.Replaying(); }

// musicLevel itself stays untouched: at level 64 the music goes to 0 when muted and back to 64
// afterwards. The master volume covers the channels but not the music, so the music is set
// separately.
void CAudio::ApplyMute() {
    const bool muted = Muted();
    gSDL.MixMasterVolume(muted ? 0 : MIX_MAX_VOLUME);
    gSDL.MixVolumeMusic(muted ? 0 : musicLevel);
}
