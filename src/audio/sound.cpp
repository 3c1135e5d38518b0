/*
 * Loads a sound decoded whole into memory and plays it on any free mixing channel, so one sound
 * can play several times at once. Loads go through Decode and then Take, which stamps the chunk
 * with the device's `opening` for Ready to check. Play picks the channel, prepares its volume and
 * panning, starts it and gets a play number from gAudio. Stop, FadeOut and Playing keep no list of
 * plays: they search the channels for this chunk.
 */
#include <kestrova/audio/sound.h>

#include <climits>
#include <cstdarg>
#include <utility>

#include <kestrova/platform/result.h>
#include <kestrova/platform/sdl.h>

namespace {

// The sound in the stream decoded whole, then the stream closed; null when it is none (SDL's
// reason kept). The stream is closed here, not by SDL_mixer: asked to, it leaves open one that
// no decoder takes.
Mix_Chunk* Decode(SDL_RWops* stream) {
    Mix_Chunk* chunk = gSDL.MixLoadWAV_RW(stream, 0);
    // Copied as a string because closing the stream may change SDL's error text; it is put back
    // afterwards for the caller's GetError.
    const std::string reason = chunk ? std::string() : gSDL.GetError();
    gSDL.RWclose(stream);
    if (!chunk) gSDL.SetError(reason.c_str());
    return chunk;
}

}  // namespace

// The source is left with a null chunk, so the chunk has one owner and is freed once.
CSound::CSound(CSound&& other) noexcept
    : chunk(std::exchange(other.chunk, nullptr)),
      frames(std::exchange(other.frames, 0)),
      opening(std::exchange(other.opening, 0)),
      error(std::move(other.error)) {
    other.error.clear();
}

CSound& CSound::operator=(CSound&& other) noexcept {
    if (this != &other) {
        Destroy();
        chunk = std::exchange(other.chunk, nullptr);
        frames = std::exchange(other.frames, 0);
        opening = std::exchange(other.opening, 0);
        error = std::move(other.error);
        other.error.clear();
    }
    return *this;
}

CSound::~CSound() { Destroy(); }

bool CSound::Fail(const char* format, ...) {
    va_list args;
    va_start(args, format);
    error = CResult::FormatReason(format, args);
    va_end(args);
    return false;
}

// Reached only with a decoded chunk, so a failed load keeps the former sound.
bool CSound::Take(Mix_Chunk* loaded) {
    Destroy();
    chunk = loaded;
    opening = gAudio.opening;
    const int bytesPerFrame = 2 * gAudio.options.outputChannels;
    // With 2 output channels a frame is 4 bytes, so an alen of 176400 gives 44100 frames. The
    // division drops an incomplete last frame.
    frames = chunk->alen / static_cast<Uint32>(bytesPerFrame);
    error.clear();
    return true;
}

bool CSound::Load(const char* path) {
    if (!path) return Fail("no sound file given (the path is null)");
    if (!gAudio.Opened()) return Fail("%s: audio is not open", path);
    SDL_RWops* file = gSDL.RWFromFile(path, "rb");
    if (!file) return Fail("cannot open %s: %s", path, gSDL.GetError());
    Mix_Chunk* loaded = Decode(file);
    if (!loaded) return Fail("cannot decode %s: %s", path, gSDL.GetError());
    return Take(loaded);
}

bool CSound::LoadFromMemory(const void* bytes, size_t size) {
    if (!bytes) return Fail("no sound given (the bytes are null)");
    if (size > static_cast<size_t>(INT_MAX))
        return Fail("a sound of %zu bytes: at most %d are read", size, INT_MAX);
    if (!gAudio.Opened()) return Fail("audio is not open");
    // No copy of the bytes is kept, unlike in CMusic: the decoding is finished before this method
    // returns.
    SDL_RWops* stream = gSDL.RWFromConstMem(bytes, static_cast<int>(size));
    if (!stream) return Fail("cannot read the sound: %s", gSDL.GetError());
    Mix_Chunk* loaded = Decode(stream);
    if (!loaded) return Fail("cannot decode the sound: %s", gSDL.GetError());
    return Take(loaded);
}

void CSound::Destroy() {
    if (!chunk) return;
    // SDL_mixer stops the channels that still play a chunk when it is freed, so none has to be
    // halted first.
    gSDL.MixFreeChunk(chunk);
    chunk = nullptr;
    frames = 0;
    opening = 0;
}

bool CSound::Ready() {
    if (!chunk) return Fail("no sound loaded");
    if (!gAudio.Opened()) return Fail("audio is not open");
    if (opening != gAudio.opening)
        return Fail("audio was closed since the sound was loaded: load it again");
    return true;
}

bool CSound::Play(const CPlay& how, CChannel* channel) {
    // Reset before the first check, so a failed play does not leave an older handle with the
    // caller.
    if (channel) *channel = CChannel();
    if (!Ready()) return false;
    // The negated ranges here and for the pan refuse NaN too.
    if (!(how.volume >= 0.0f && how.volume <= 1.0f))
        return Fail("volume %g: must be 0 … 1", static_cast<double>(how.volume));
    if (!(how.pan >= -1.0f && how.pan <= 1.0f))
        return Fail("pan %g: must be -1 … 1", static_cast<double>(how.pan));
    if (how.loops < CPlay::kForever)
        return Fail("loops %d: must be at least -1 (for ever)", how.loops);
    if (how.fadeInMs < 0) return Fail("fade of %d ms: must be at least 0", how.fadeInMs);
    // The channel is chosen here, not by SDL_mixer, because its volume and panning must be set
    // before the play starts.
    const int index = gAudio.FreeChannel();
    if (index < 0) return Fail("every one of the %d mixing channels plays", gAudio.Channels());
    // The channel is free, so nothing mixes it: its volume and panning are in place before the
    // play's first sample.
    gAudio.ApplyMute();
    gSDL.MixVolume(index, VolumeLevel(how.volume));
    if (gSDL.MixSetPanning(index, static_cast<Uint8>(PanLeft(how.pan)),
                           static_cast<Uint8>(PanRight(how.pan))) == 0)
        return Fail("cannot pan the sound: %s", gSDL.GetError());
    // For a channel SDL_mixer counts repeats, so loops goes in unchanged: 0 plays once, 2 plays
    // three times, -1 goes on for ever.
    const int started = how.fadeInMs > 0
                            ? gSDL.MixFadeInChannel(index, chunk, how.loops, how.fadeInMs)
                            : gSDL.MixPlayChannel(index, chunk, how.loops);
    if (started < 0) return Fail("cannot play the sound: %s", gSDL.GetError());
    // Numbered only after the start succeeded; a failed one uses up no play number.
    const CChannel play = gAudio.NewPlay(index);
    if (channel) *channel = play;
    error.clear();
    return true;
}

bool CSound::Stop() { return FadeOut(0); }

// Acts on every channel where this sound plays, whichever Play call began it. When none does, that
// is a success, whereas CMusic::FadeOut fails.
bool CSound::FadeOut(int ms) {
    if (!Ready()) return false;
    if (ms < 0) return Fail("fade of %d ms: must be at least 0", ms);
    for (int i = 0; i < gAudio.Channels(); ++i) {
        // A channel that has finished can still report its last chunk, so the chunk alone does not
        // prove that it plays.
        if (!gSDL.MixPlaying(i) || gSDL.MixGetChunk(i) != chunk) continue;
        if (ms == 0)
            gSDL.MixHaltChannel(i);
        else
            gSDL.MixFadeOutChannel(i, ms);
    }
    error.clear();
    return true;
}

// Makes the same checks as Ready but leaves `error` alone, being const.
bool CSound::Playing() const {
    if (!chunk || !gAudio.Opened() || opening != gAudio.opening) return false;
    for (int i = 0; i < gAudio.Channels(); ++i)
        if (gSDL.MixPlaying(i) && gSDL.MixGetChunk(i) == chunk) return true;
    return false;
}
