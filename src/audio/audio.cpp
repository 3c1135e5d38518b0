#include <kestrova/audio/audio.h>

#include <kestrova/app/system.h>
#include <kestrova/platform/sdl.h>

CAudio gAudio;

namespace {

// The one sample format: signed 16-bit, the machine's byte order.
constexpr Uint16 kFormat = AUDIO_S16SYS;

// "frequency 7: must be 8000 … 192000"; empty when value is in range.
std::string OutOfRange(const char* name, int value, int low, int high) {
    if (value >= low && value <= high) return std::string();
    return std::string(name) + " " + std::to_string(value) + ": must be " + std::to_string(low) +
           " … " + std::to_string(high);
}

}  // namespace

bool CAudio::Fail(std::string reason) {
    error = std::move(reason);
    return false;
}

bool CAudio::Open(const CAudioOptions& wanted) {
    if (opened) return Fail("audio is already open (close it first)");
    std::string bad = OutOfRange("frequency", wanted.frequency, 8000, 192000);
    if (bad.empty()) bad = OutOfRange("output channels", wanted.outputChannels, 1, 2);
    if (bad.empty()) bad = OutOfRange("chunk samples", wanted.chunkSamples, 64, 32768);
    if (bad.empty()) bad = OutOfRange("mixing channels", wanted.channels, 1, 256);
    if (!bad.empty()) return Fail(bad);

    if (gSDL.InitSubSystem(SDL_INIT_AUDIO) != 0)
        return Fail(std::string("no audio: SDL's audio did not start: ") + gSDL.GetError());
    // OGG where SDL_mixer has it; WAV needs no decoder. Without it an OGG file fails to load,
    // with SDL_mixer's reason: no failure of Open.
    mixFlags = gSDL.MixInit(MIX_INIT_OGG);
    if (gSDL.MixOpenAudio(wanted.frequency, kFormat, wanted.outputChannels, wanted.chunkSamples) !=
        0) {
        const std::string reason = std::string("no audio device: ") + gSDL.GetError();
        gSDL.MixQuit();
        gSDL.QuitSubSystem(SDL_INIT_AUDIO);
        return Fail(reason);
    }
    if (gSDL.MixAllocateChannels(wanted.channels) != wanted.channels) {
        const std::string reason =
            "cannot make " + std::to_string(wanted.channels) + " mixing channels";
        gSDL.MixCloseAudio();
        gSDL.MixQuit();
        gSDL.QuitSubSystem(SDL_INIT_AUDIO);
        return Fail(reason);
    }
    opened = true;
    options = wanted;
    const char* name = gSDL.GetCurrentAudioDriver();
    driver = name ? name : "";
    ++opening;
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

int CAudio::Sounding(CChannel channel) const {
    if (!opened || channel.index < 0 || channel.index >= options.channels) return -1;
    const size_t i = static_cast<size_t>(channel.index);
    if (channel.play == 0 || channels[i] != channel.play) return -1;
    return gSDL.MixPlaying(channel.index) ? channel.index : -1;
}

bool CAudio::Playing(CChannel channel) const { return Sounding(channel) >= 0; }

bool CAudio::Stop(CChannel channel) { return FadeOut(channel, 0); }

bool CAudio::FadeOut(CChannel channel, int ms) {
    if (!opened) return Fail("audio is not open");
    if (ms < 0) return Fail("fade of " + std::to_string(ms) + " ms: must be at least 0");
    if (channel.index < 0 || channel.index >= options.channels || channel.play == 0 ||
        channel.play > plays)
        return Fail("channel " + std::to_string(channel.index) + ", play " +
                    std::to_string(channel.play) + ": no play of a sound");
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

void CAudio::ApplyMute() {
    const bool muted = Muted();
    gSDL.MixMasterVolume(muted ? 0 : MIX_MAX_VOLUME);
    gSDL.MixVolumeMusic(muted ? 0 : musicLevel);
}
