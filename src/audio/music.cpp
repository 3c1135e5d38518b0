/*
 * Loads a piece of music from a file or from bytes and plays it on SDL_mixer's single music
 * stream. A load ends in Take, which replaces the old music and stamps the new one with the
 * device's `opening`; Ready checks that stamp before playback is touched. Since there is one
 * stream for all CMusic objects, gAudio.music records whose music it carries, and Playing,
 * SetVolume and Destroy compare against it before acting on the stream.
 */
#include <kestrova/audio/music.h>

#include <climits>
#include <cstdarg>
#include <utility>

#include <kestrova/platform/result.h>
#include <kestrova/platform/sdl.h>

// The moved vector keeps its buffer's address, so a stream reading from it stays valid. The source
// is left with a null music, and its destructor then frees nothing.
CMusic::CMusic(CMusic&& other) noexcept
    : music(std::exchange(other.music, nullptr)),
      memory(std::move(other.memory)),
      opening(std::exchange(other.opening, 0)),
      volume(std::exchange(other.volume, 1.0f)),
      error(std::move(other.error)) {
    other.memory.clear();
    other.error.clear();
}

CMusic& CMusic::operator=(CMusic&& other) noexcept {
    if (this != &other) {
        Destroy();
        music = std::exchange(other.music, nullptr);
        memory = std::move(other.memory);
        opening = std::exchange(other.opening, 0);
        volume = std::exchange(other.volume, 1.0f);
        error = std::move(other.error);
        other.memory.clear();
        other.error.clear();
    }
    return *this;
}

CMusic::~CMusic() { Destroy(); }

bool CMusic::Fail(const char* format, ...) {
    va_list args;
    va_start(args, format);
    error = CResult::FormatReason(format, args);
    va_end(args);
    return false;
}

// Called only once a load has succeeded, so a failed load leaves the former music usable. Destroy
// must come first: it frees the old music while the bytes that music reads are still there.
bool CMusic::Take(Mix_Music* loaded, std::vector<unsigned char> bytes) {
    Destroy();
    music = loaded;
    memory = std::move(bytes);
    opening = gAudio.opening;
    error.clear();
    return true;
}

bool CMusic::Load(const char* path) {
    if (!path) return Fail("no music file given (the path is null)");
    if (!gAudio.Opened()) return Fail("%s: audio is not open", path);
    SDL_RWops* file = gSDL.RWFromFile(path, "rb");
    if (!file) return Fail("cannot open %s: %s", path, gSDL.GetError());
    // The 1 hands the stream to SDL_mixer, which closes it; it must not be closed here as well.
    Mix_Music* loaded = gSDL.MixLoadMUS_RW(file, 1);
    if (!loaded) return Fail("cannot decode %s: %s", path, gSDL.GetError());
    return Take(loaded, {});
}

bool CMusic::LoadFromMemory(const void* bytes, size_t size) {
    if (!bytes) return Fail("no music given (the bytes are null)");
    // SDL takes the size as an int, so a larger one would be cut by the cast below.
    if (size > static_cast<size_t>(INT_MAX))
        return Fail("music of %zu bytes: at most %d are read", size, INT_MAX);
    if (!gAudio.Opened()) return Fail("audio is not open");
    const auto* first = static_cast<const unsigned char*>(bytes);
    std::vector<unsigned char> copy(first, first + size);
    // The stream reads the copy, which moves with this CMusic (a vector's buffer stays put).
    SDL_RWops* stream = gSDL.RWFromConstMem(copy.data(), static_cast<int>(size));
    if (!stream) return Fail("cannot read the music: %s", gSDL.GetError());
    Mix_Music* loaded = gSDL.MixLoadMUS_RW(stream, 1);
    if (!loaded) return Fail("cannot decode the music: %s", gSDL.GetError());
    return Take(loaded, std::move(copy));
}

void CMusic::Destroy() {
    if (!music) return;
    // SDL_mixer's free waits for a fade-out of the music playing to end: halted first, it
    // returns at once.
    if (gAudio.Opened() && gAudio.music == music) {
        gSDL.MixHaltMusic();
        gAudio.music = nullptr;
    }
    // Freed before `memory` is cleared, since the music may still read those bytes. The volume is
    // kept and applies to the next music loaded.
    gSDL.MixFreeMusic(music);
    music = nullptr;
    memory.clear();
    opening = 0;
}

bool CMusic::Ready() {
    if (!music) return Fail("no music loaded");
    if (!gAudio.Opened()) return Fail("audio is not open");
    // Music loaded in opening 1 is refused in opening 2, even though audio is open again.
    if (opening != gAudio.opening)
        return Fail("audio was closed since the music was loaded: load it again");
    return true;
}

bool CMusic::Start(int ms, int loops) {
    if (!Ready()) return false;
    // INT_MAX is refused because loops + 1 below would overflow.
    if (loops < kForever || loops == INT_MAX)
        return Fail("loops %d: must be -1 (for ever) … %d", loops, INT_MAX - 1);
    if (ms < 0) return Fail("fade of %d ms: must be at least 0", ms);
    // Whatever plays stops at once: SDL_mixer would otherwise wait for its fade-out to end.
    gSDL.MixHaltMusic();
    // Owner and volume are in place before the music starts, so its first samples have the right
    // level. A failed start takes the owner back.
    gAudio.music = music;
    gAudio.musicLevel = VolumeLevel(volume);
    gAudio.ApplyMute();
    // SDL_mixer counts plays of music, not repeats: loops 0 becomes 1 and loops 2 becomes 3, while
    // -1 stays endless.
    if (gSDL.MixFadeInMusic(music, loops == kForever ? -1 : loops + 1, ms) != 0) {
        gAudio.music = nullptr;
        return Fail("cannot play the music: %s", gSDL.GetError());
    }
    error.clear();
    return true;
}

bool CMusic::Play(int loops) { return Start(0, loops); }

bool CMusic::FadeIn(int ms, int loops) { return Start(ms, loops); }

// gAudio.music stays set after the music has run out, so the stream itself is asked too. Paused
// music still counts as playing, which is what lets Resume pass this check.
bool CMusic::Playing() const {
    return music && gAudio.Opened() && gAudio.music == music && gSDL.MixPlayingMusic() != 0;
}

bool CMusic::Paused() const { return Playing() && gSDL.MixPausedMusic() != 0; }

bool CMusic::FadeOut(int ms) {
    if (!Ready()) return false;
    if (ms < 0) return Fail("fade of %d ms: must be at least 0", ms);
    if (!Playing()) return Fail("the music does not play");
    if (ms == 0)
        gSDL.MixHaltMusic();
    else
        gSDL.MixFadeOutMusic(ms);  // 0 when it fades out already: it goes on doing so
    error.clear();
    return true;
}

bool CMusic::Pause() {
    if (!Ready()) return false;
    if (!Playing()) return Fail("the music does not play");
    gSDL.MixPauseMusic();
    error.clear();
    return true;
}

bool CMusic::Resume() {
    if (!Ready()) return false;
    if (!Playing()) return Fail("the music does not play");
    gSDL.MixResumeMusic();
    error.clear();
    return true;
}

bool CMusic::Stop() { return FadeOut(0); }

bool CMusic::SetVolume(float value) {
    // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
    if (!(value >= 0.0f && value <= 1.0f))
        return Fail("volume %g: must be 0 … 1", static_cast<double>(value));
    volume = value;
    // While other music has the stream, the value is only stored, and Start applies it later.
    if (Playing()) {
        gAudio.musicLevel = VolumeLevel(volume);
        gAudio.ApplyMute();
    }
    error.clear();
    return true;
}
