// Sounds and music heard through SDL's disk audio driver, which writes every mixed sample to a
// file instead of a device: what the file holds is what would have been heard.
#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include <kestrova/app/system.h>
#include <kestrova/audio/audio.h>
#include <kestrova/audio/music.h>
#include <kestrova/audio/sound.h>
#include <kestrova/audio/wav.h>

#include "audio_tone.h"

namespace {

// Small mixes: a play starts and ends within a few milliseconds of its chunk.
constexpr int kChunk = 256;

// A mono sound at 44100 Hz whose every sample differs from its neighbours and none is 0, the
// extremes included: each of its samples is told apart in what is heard.
std::vector<Sint16> Marked(int frames) {
    std::vector<Sint16> samples;
    for (int i = 0; i < frames; ++i) {
        int value = (i * 2731) % 65536 - 32768;
        if (value == 0) value = 1;
        samples.push_back(static_cast<Sint16>(value));
    }
    samples[1] = -32768;
    samples[2] = 32767;
    return samples;
}

std::vector<Uint8> MonoWav(const std::vector<Sint16>& samples) {
    return WavBytes(samples.data(), samples.size(), 44100, 1);
}

// The rule of the header: a sample at volume level L is heard as L × sample / 128, truncated
// towards 0 (SDL's mix of one sound into silence).
int AtLevel(int sample, int level) { return sample * level / 128; }

// The heard samples from the first that is not silent to the last that is not.
std::vector<Sint16> Trimmed(const std::vector<Sint16>& heard, int outputChannels) {
    size_t first = 0, last = heard.size();
    while (first < last && heard[first] == 0) ++first;
    while (last > first && heard[last - 1] == 0) --last;
    first -= first % static_cast<size_t>(outputChannels);  // whole frames
    return std::vector<Sint16>(heard.begin() + static_cast<std::ptrdiff_t>(first),
                               heard.begin() + static_cast<std::ptrdiff_t>(last));
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "." + test->name();
        for (char& c : name)
            if (c == '/') c = '_';
        // The process id too: two builds' tests may run at once on one machine.
        heardPath = ::testing::TempDir() + "kestrova_audio_" + name + "_" +
                    std::to_string(getpid()) + ".raw";
        std::remove(heardPath.c_str());
        gSystem = CSystem();
    }
    void TearDown() override {
        gAudio.Close();
        gAudio.SetMutedDuringReplay(false);
        if (gSystem.Replaying()) gSystem.StopReplay();
        if (gSystem.Recording()) gSystem.StopRecording();
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        SDL_Quit();
        std::remove(heardPath.c_str());
    }

    // Opens audio on the disk driver, writing to this test's file.
    void OpenDisk(CAudioOptions options = CAudioOptions().WithChunkSamples(kChunk)) {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", heardPath.c_str(), 1);
        ASSERT_TRUE(gAudio.Open(options)) << gAudio.Error();
        ASSERT_STREQ(gAudio.Driver(), "disk");
    }

    // Waits (at most 10 s) until done() holds.
    template <typename Done>
    static void WaitFor(Done done) {
        for (int i = 0; i < 2000 && !done(); ++i) SDL_Delay(5);
        ASSERT_TRUE(done()) << "still waiting after 10 s";
    }

    // Closes audio and reads what was heard.
    std::vector<Sint16> Heard() {
        gAudio.Close();
        std::ifstream file(heardPath, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                                      std::istreambuf_iterator<char>());
        std::vector<Sint16> samples(bytes.size() / 2);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<Sint16>(static_cast<Uint8>(bytes[2 * i]) |
                                             static_cast<Uint8>(bytes[2 * i + 1]) << 8);
        return samples;
    }

    std::string heardPath;
};

// ---- what is heard

struct VolumeCase {
    float volume;
    int level;
};

class SoundVolumeTest : public AudioTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(SoundVolumeTest, EverySampleIsHeardScaledByItsLevel) {
    const VolumeCase c = GetParam();
    ASSERT_EQ(VolumeLevel(c.volume), c.level);
    OpenDisk(CAudioOptions().WithOutputChannels(1).WithChunkSamples(kChunk));
    const std::vector<Sint16> samples = Marked(3000);
    const std::vector<Uint8> wav = MonoWav(samples);
    CSound sound;
    ASSERT_TRUE(sound.LoadFromMemory(wav.data(), wav.size())) << sound.Error();
    EXPECT_EQ(sound.Frames(), 3000u);
    CChannel channel;
    ASSERT_TRUE(sound.Play(CPlay().Volume(c.volume), &channel)) << sound.Error();
    EXPECT_EQ(channel.index, 0);
    WaitFor([&] { return !gAudio.Playing(channel); });
    const std::vector<Sint16> heard = Trimmed(Heard(), 1);

    std::vector<Sint16> expected;
    for (Sint16 s : samples) expected.push_back(static_cast<Sint16>(AtLevel(s, c.level)));
    expected = Trimmed(expected, 1);
    EXPECT_EQ(heard, expected);
}

INSTANTIATE_TEST_SUITE_P(Levels, SoundVolumeTest,
                         ::testing::Values(VolumeCase{1.0f, 128}, VolumeCase{0.5f, 64},
                                           VolumeCase{0.3f, 38}, VolumeCase{1.0f / 128, 1},
                                           VolumeCase{0.0f, 0}),
                         [](const ::testing::TestParamInfo<VolumeCase>& info) {
                             return "Level" + std::to_string(info.param.level);
                         });

struct PanCase {
    float pan;
    int left, right;  // Mix_SetPanning's levels, 0 … 255
};

class SoundPanTest : public AudioTest, public ::testing::WithParamInterface<PanCase> {};

// A mono sound on a stereo device: each side heard as sample × side / 255 (within 1, SDL's
// float product), then at the volume's level.
TEST_P(SoundPanTest, EachSideIsHeardAtItsPanLevel) {
    const PanCase c = GetParam();
    ASSERT_EQ(PanLeft(c.pan), c.left);
    ASSERT_EQ(PanRight(c.pan), c.right);
    OpenDisk();
    const std::vector<Sint16> samples = Marked(2000);
    const std::vector<Uint8> wav = MonoWav(samples);
    CSound sound;
    ASSERT_TRUE(sound.LoadFromMemory(wav.data(), wav.size())) << sound.Error();
    ASSERT_TRUE(sound.Play(CPlay().Volume(0.5f).Pan(c.pan))) << sound.Error();
    WaitFor([&] { return !sound.Playing(); });
    const std::vector<Sint16> all = Heard();

    // The play starts where the first frame with a sound on either side is.
    size_t start = 0;
    while (start + 1 < all.size() && all[start] == 0 && all[start + 1] == 0) start += 2;
    ASSERT_GE(all.size(), start + 2 * samples.size());
    int worst = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const int left = AtLevel(static_cast<int>(samples[i] * c.left / 255.0), 64);
        const int right = AtLevel(static_cast<int>(samples[i] * c.right / 255.0), 64);
        worst = std::max(
            {worst, std::abs(all[start + 2 * i] - left), std::abs(all[start + 2 * i + 1] - right)});
    }
    EXPECT_LE(worst, 1);
    for (size_t i = start + 2 * samples.size(); i < all.size(); ++i)
        ASSERT_EQ(all[i], 0) << "after the sound, sample " << i;
}

INSTANTIATE_TEST_SUITE_P(Sides, SoundPanTest,
                         ::testing::Values(PanCase{0.0f, 255, 255}, PanCase{-1.0f, 255, 0},
                                           PanCase{1.0f, 0, 255}, PanCase{0.5f, 128, 255},
                                           PanCase{-0.25f, 255, 191}),
                         [](const ::testing::TestParamInfo<PanCase>& info) {
                             return "Left" + std::to_string(info.param.left) + "Right" +
                                    std::to_string(info.param.right);
                         });

TEST_F(AudioTest, TwoPlaysAtOnceAreHeardAddedOnFreeChannels) {
    OpenDisk(CAudioOptions().WithOutputChannels(1).WithChunkSamples(kChunk));
    const std::vector<Sint16> samples(1000, 1000);
    const std::vector<Uint8> wav = MonoWav(samples);
    CSound sound;
    ASSERT_TRUE(sound.LoadFromMemory(wav.data(), wav.size())) << sound.Error();
    CChannel first, second;
    ASSERT_TRUE(sound.Play(CPlay(), &first)) << sound.Error();
    ASSERT_TRUE(sound.Play(CPlay().Volume(0.5f), &second)) << sound.Error();
    EXPECT_EQ(first.index, 0);
    EXPECT_EQ(second.index, 1);
    EXPECT_NE(first.play, second.play);
    WaitFor([&] { return !sound.Playing(); });
    // Both start in the same mix, or the second a mix later: either way every sample of each
    // is heard, added to the other's where they overlap.
    const std::vector<Sint16> heard = Trimmed(Heard(), 1);
    long long sum = 0;
    for (Sint16 s : heard) {
        ASSERT_TRUE(s == 1000 || s == 1500 || s == 500) << s;
        sum += s;
    }
    EXPECT_EQ(sum, 1000LL * 1000 + 1000 * 500);
    EXPECT_EQ(*std::max_element(heard.begin(), heard.end()), 1500);
}

TEST_F(AudioTest, LoopsRepeatTheSoundAndStopEndsThePlay) {
    OpenDisk(CAudioOptions().WithOutputChannels(1).WithChunkSamples(kChunk));
    const std::vector<Sint16> samples = Marked(500);
    const std::vector<Uint8> wav = MonoWav(samples);
    CSound sound;
    ASSERT_TRUE(sound.LoadFromMemory(wav.data(), wav.size())) << sound.Error();
    ASSERT_TRUE(sound.Play(CPlay().Loops(2)));
    WaitFor([&] { return !sound.Playing(); });
    std::vector<Sint16> thrice;
    for (int i = 0; i < 3; ++i) thrice.insert(thrice.end(), samples.begin(), samples.end());
    EXPECT_EQ(Trimmed(Heard(), 1), Trimmed(thrice, 1));

    // For ever, until stopped through its handle.
    OpenDisk(CAudioOptions().WithOutputChannels(1).WithChunkSamples(kChunk));
    ASSERT_TRUE(sound.Load(nullptr) == false);
    ASSERT_TRUE(sound.LoadFromMemory(wav.data(), wav.size())) << sound.Error();
    CChannel channel;
    ASSERT_TRUE(sound.Play(CPlay().Loops(CPlay::kForever), &channel));
    SDL_Delay(100);
    EXPECT_TRUE(gAudio.Playing(channel));
    ASSERT_TRUE(gAudio.Stop(channel)) << gAudio.Error();
    EXPECT_FALSE(gAudio.Playing(channel));
    EXPECT_FALSE(sound.Playing());
    // Stopping a play that has ended is no failure; a handle Play never gave is one.
    EXPECT_TRUE(gAudio.Stop(channel));
    EXPECT_FALSE(gAudio.Stop(CChannel{0, channel.play + 1}));
    EXPECT_STRNE(gAudio.Error(), "");
    const std::vector<Sint16> heard = Trimmed(Heard(), 1);
    ASSERT_GE(heard.size(), 2 * samples.size());  // repeated at least once in 100 ms
    // Whole repeats of the sound, then silence: no sample the sound does not have.
    for (size_t i = 0; i < heard.size(); ++i)
        ASSERT_EQ(heard[i], samples[i % samples.size()]) << "sample " << i;
}

TEST_F(AudioTest, APlayOnAChannelTakenAgainIsNoLongerThatPlay) {
    OpenDisk(CAudioOptions().WithChannels(1).WithChunkSamples(kChunk));
    const std::vector<Uint8> wav = MonoWav(Marked(100));
    CSound sound;
    ASSERT_TRUE(sound.LoadFromMemory(wav.data(), wav.size()));
    CChannel old, later;
    ASSERT_TRUE(sound.Play(CPlay(), &old));
    WaitFor([&] { return !gAudio.Playing(old); });
    ASSERT_TRUE(sound.Play(CPlay().Loops(CPlay::kForever), &later));
    EXPECT_EQ(later.index, old.index);
    EXPECT_FALSE(gAudio.Playing(old));
    EXPECT_TRUE(gAudio.Stop(old));  // leaves the later play alone
    EXPECT_TRUE(gAudio.Playing(later));
    // The one channel plays: no other play has room.
    EXPECT_FALSE(sound.Play());
    EXPECT_STREQ(sound.Error(), "every one of the 1 mixing channels plays");
    EXPECT_TRUE(gAudio.StopSounds());
    EXPECT_FALSE(gAudio.Playing(later));
}

TEST_F(AudioTest, AFadeOutLowersTheSoundToSilenceOverItsTime) {
    OpenDisk(CAudioOptions().WithOutputChannels(1).WithChunkSamples(kChunk));
    const std::vector<Uint8> wav = MonoWav(std::vector<Sint16>(441, 20000));
    CSound sound;
    ASSERT_TRUE(sound.LoadFromMemory(wav.data(), wav.size()));
    ASSERT_TRUE(sound.Play(CPlay().Loops(CPlay::kForever)));
    SDL_Delay(50);
    ASSERT_TRUE(sound.FadeOut(200)) << sound.Error();
    WaitFor([&] { return !sound.Playing(); });
    const std::vector<Sint16> heard = Trimmed(Heard(), 1);
    size_t fadeStart = 0;
    while (fadeStart < heard.size() && heard[fadeStart] == 20000) ++fadeStart;
    ASSERT_LT(fadeStart, heard.size());
    for (size_t i = fadeStart + 1; i < heard.size(); ++i)
        ASSERT_LE(heard[i], heard[i - 1]) << "sample " << i;
    // 200 ms is 8820 frames; SDL_mixer times its fades by the clock, not by the samples mixed,
    // so the disk driver's pace moves that by a few mixes either way.
    const size_t fadeFrames = heard.size() - fadeStart;
    EXPECT_GT(fadeFrames, 8820u / 2);
    EXPECT_LT(fadeFrames, 8820u * 2);
}

TEST_F(AudioTest, MusicLoopsAtItsVolumeAndStops) {
    OpenDisk(CAudioOptions().WithOutputChannels(1).WithChunkSamples(kChunk));
    const std::vector<Sint16> samples = Marked(700);
    const std::vector<Uint8> wav = MonoWav(samples);
    CMusic music;
    ASSERT_TRUE(music.LoadFromMemory(wav.data(), wav.size())) << music.Error();
    ASSERT_TRUE(music.SetVolume(0.5f));
    ASSERT_TRUE(music.Play(2)) << music.Error();
    EXPECT_TRUE(music.Playing());
    WaitFor([&] { return !music.Playing(); });
    std::vector<Sint16> expected;
    for (int i = 0; i < 3; ++i)
        for (Sint16 s : samples) expected.push_back(static_cast<Sint16>(AtLevel(s, 64)));
    EXPECT_EQ(Trimmed(Heard(), 1), Trimmed(expected, 1));
    EXPECT_FALSE(music.Playing());
}

TEST_F(AudioTest, MusicPausesResumesAndFadesOut) {
    OpenDisk(CAudioOptions().WithOutputChannels(1).WithChunkSamples(kChunk));
    const std::vector<Uint8> wav = MonoWav(std::vector<Sint16>(4410, 10000));
    CMusic music;
    ASSERT_TRUE(music.LoadFromMemory(wav.data(), wav.size()));
    EXPECT_FALSE(music.Pause());
    EXPECT_STREQ(music.Error(), "the music does not play");
    ASSERT_TRUE(music.FadeIn(50, CMusic::kForever)) << music.Error();
    SDL_Delay(100);
    ASSERT_TRUE(music.Pause());
    EXPECT_TRUE(music.Paused());
    EXPECT_TRUE(music.Playing());
    SDL_Delay(60);
    ASSERT_TRUE(music.Resume());
    EXPECT_FALSE(music.Paused());
    SDL_Delay(100);
    ASSERT_TRUE(music.FadeOut(100));
    WaitFor([&] { return !music.Playing(); });
    const std::vector<Sint16> heard = Trimmed(Heard(), 1);
    // Rising from silence to the whole sample, then falling back to it.
    ASSERT_FALSE(heard.empty());
    EXPECT_LT(heard.front(), 10000);
    EXPECT_LT(heard.back(), 10000);
    EXPECT_EQ(*std::max_element(heard.begin(), heard.end()), 10000);
    // The pause is heard as silence between the two: at least one whole mix of it.
    size_t longestSilence = 0;
    for (size_t i = 0, run = 0; i < heard.size(); ++i) {
        run = heard[i] == 0 ? run + 1 : 0;
        longestSilence = std::max(longestSilence, run);
    }
    EXPECT_GE(longestSilence, static_cast<size_t>(kChunk));
}

// The OGG tone oggenc made at build time from the same samples: decoded lossily, so it is
// recognised by its length and its zero crossings.
TEST_F(AudioTest, AnOggSoundAndMusicPlayTheirTone) {
    OpenDisk(CAudioOptions().WithOutputChannels(1).WithChunkSamples(kChunk));
    CSound sound;
    ASSERT_TRUE(sound.Load(KESTROVA_TONE_OGG)) << sound.Error();
    EXPECT_NEAR(sound.Frames(), kToneFrames, 100);
    ASSERT_TRUE(sound.Play());
    WaitFor([&] { return !sound.Playing(); });
    CMusic music;
    ASSERT_TRUE(music.Load(KESTROVA_TONE_OGG)) << music.Error();
    ASSERT_TRUE(music.Play());
    WaitFor([&] { return !music.Playing(); });
    const std::vector<Sint16> heard = Heard();
    // Two tones of 441 crossings each (the silence between them adds none).
    int crossings = 0, loudest = 0;
    int previous = 0;
    for (Sint16 s : heard) {
        loudest = std::max(loudest, std::abs(static_cast<int>(s)));
        if (std::abs(s) < 2000) continue;  // the decoder's noise around 0
        const int sign = s > 0 ? 1 : -1;
        if (previous != 0 && sign != previous) ++crossings;
        previous = sign;
    }
    EXPECT_NEAR(crossings, 2 * 441, 6) << heard.size() << " samples heard";
    EXPECT_NEAR(loudest, 16000, 1500);
}

// ---- during a replay

class ReplayMuteTest : public AudioTest, public ::testing::WithParamInterface<bool> {};

// A replay plays the recorded program's sounds as its calls make them, or none with the option.
TEST_P(ReplayMuteTest, ReplayedSoundsAreHeardUnlessMuted) {
    const bool muted = GetParam();
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    const std::string recording = heardPath + ".recording";
    ASSERT_TRUE(gSystem.StartRecording(recording.c_str())) << gSystem.Error();
    gSystem.PollEvents();
    ASSERT_TRUE(gSystem.StopRecording()) << gSystem.Error();
    gSystem = CSystem();
    ASSERT_TRUE(gSystem.StartReplay(recording.c_str())) << gSystem.Error();

    OpenDisk(CAudioOptions().WithOutputChannels(1).WithChunkSamples(kChunk));
    gAudio.SetMutedDuringReplay(muted);
    EXPECT_EQ(gAudio.Muted(), muted);
    const std::vector<Sint16> samples(500, 3000);
    const std::vector<Uint8> wav = MonoWav(samples);
    CSound sound;
    ASSERT_TRUE(sound.LoadFromMemory(wav.data(), wav.size()));
    CMusic music;
    ASSERT_TRUE(music.LoadFromMemory(wav.data(), wav.size()));
    ASSERT_TRUE(sound.Play());  // answers as it would unmuted
    ASSERT_TRUE(music.Play());
    WaitFor([&] { return !sound.Playing() && !music.Playing(); });
    const std::vector<Sint16> replayed = Trimmed(Heard(), 1);
    // Each of the two whole (added where they overlap), or nothing at all.
    long long sum = 0;
    for (Sint16 s : replayed) sum += s;
    EXPECT_EQ(sum, muted ? 0 : 2LL * 500 * 3000);
    if (muted) {
        EXPECT_TRUE(replayed.empty());
    }

    // After the replay every sound is heard again.
    ASSERT_TRUE(gSystem.StopReplay());
    EXPECT_FALSE(gAudio.Muted());
    OpenDisk(CAudioOptions().WithOutputChannels(1).WithChunkSamples(kChunk));
    ASSERT_TRUE(sound.LoadFromMemory(wav.data(), wav.size()));
    ASSERT_TRUE(sound.Play());
    WaitFor([&] { return !sound.Playing(); });
    EXPECT_EQ(Trimmed(Heard(), 1), samples);
    std::remove(recording.c_str());
}

INSTANTIATE_TEST_SUITE_P(Option, ReplayMuteTest, ::testing::Bool());

// ---- failures: each answers false with its reason, and the program goes on

TEST_F(AudioTest, WithoutADeviceOpenFailsWithTheReasonAndEveryCallAnswersFalse) {
    // No such driver: SDL's audio does not start.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(gAudio.Open());
    EXPECT_NE(std::string(gAudio.Error()).find("no audio: SDL's audio did not start"),
              std::string::npos)
        << gAudio.Error();
    EXPECT_FALSE(gAudio.Opened());
    // The disk driver on a folder that is not there: no device opens.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/nonexistent-folder/heard.raw", 1);
    EXPECT_FALSE(gAudio.Open());
    EXPECT_NE(std::string(gAudio.Error()).find("no audio device: "), std::string::npos)
        << gAudio.Error();
    EXPECT_FALSE(gAudio.Opened());
    EXPECT_STREQ(gAudio.Driver(), "");
    EXPECT_EQ(gAudio.Frequency(), 0);

    const std::vector<Uint8> wav = MonoWav(Marked(10));
    CSound sound;
    EXPECT_FALSE(sound.LoadFromMemory(wav.data(), wav.size()));
    EXPECT_STREQ(sound.Error(), "audio is not open");
    EXPECT_FALSE(sound.Play());
    EXPECT_STREQ(sound.Error(), "no sound loaded");
    CMusic music;
    EXPECT_FALSE(music.Load(KESTROVA_TONE_OGG));
    EXPECT_NE(std::string(music.Error()).find("audio is not open"), std::string::npos);
    EXPECT_FALSE(music.Play());
    EXPECT_FALSE(music.Playing());
    EXPECT_FALSE(gAudio.StopSounds());
    EXPECT_STREQ(gAudio.Error(), "audio is not open");
    EXPECT_FALSE(gAudio.Stop(CChannel{0, 1}));
    EXPECT_FALSE(gAudio.Playing(CChannel{0, 1}));
    gAudio.Close();  // nothing to close: no harm

    // A later Open that finds a device works.
    OpenDisk();
    EXPECT_STREQ(gAudio.Error(), "");
}

// ALSA writes its search for a device it cannot find on standard error; Open keeps that quiet.
TEST_F(AudioTest, AnOpenThatFindsNoDeviceWritesNothing) {
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("AUDIODEV", "kestrova-no-such-device", 1);
    ::testing::internal::CaptureStderr();
    const bool opened = gAudio.Open();
    const std::string written = ::testing::internal::GetCapturedStderr();
    unsetenv("AUDIODEV");
    EXPECT_FALSE(opened);
    EXPECT_STRNE(gAudio.Error(), "");
    EXPECT_EQ(written, "");
    // Standard error is given back.
    ::testing::internal::CaptureStderr();
    std::fputs("after\n", stderr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "after\n");
}

TEST_F(AudioTest, OpenRefusesOptionsOutsideTheirRangesAndASecondOpen) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", heardPath.c_str(), 1);
    const struct {
        CAudioOptions options;
        const char* reason;
    } cases[] = {
        {CAudioOptions().WithFrequency(7999), "frequency 7999: must be 8000 … 192000"},
        {CAudioOptions().WithFrequency(192001), "frequency 192001: must be 8000 … 192000"},
        {CAudioOptions().WithOutputChannels(0), "output channels 0: must be 1 … 2"},
        {CAudioOptions().WithOutputChannels(6), "output channels 6: must be 1 … 2"},
        {CAudioOptions().WithChunkSamples(63), "chunk samples 63: must be 64 … 32768"},
        {CAudioOptions().WithChannels(0), "mixing channels 0: must be 1 … 256"},
        {CAudioOptions().WithChannels(std::numeric_limits<int>::min()),
         "mixing channels -2147483648: must be 1 … 256"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(gAudio.Open(c.options));
        EXPECT_STREQ(gAudio.Error(), c.reason);
        EXPECT_FALSE(gAudio.Opened());
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << c.reason;
    }
    ASSERT_TRUE(gAudio.Open(CAudioOptions().WithFrequency(8000).WithChannels(256)));
    EXPECT_EQ(gAudio.Frequency(), 8000);
    EXPECT_EQ(gAudio.Channels(), 256);
    EXPECT_FALSE(gAudio.Open());
    EXPECT_STREQ(gAudio.Error(), "audio is already open (close it first)");
    EXPECT_TRUE(gAudio.Opened());
    gAudio.Close();
    gAudio.Close();
    EXPECT_FALSE(gAudio.Opened());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST_F(AudioTest, LoadsOfMissingFilesAndBadBytesFailAndKeepTheSoundHeld) {
    OpenDisk();
    const std::vector<Uint8> wav = MonoWav(Marked(100));
    const std::string garbagePath = heardPath + ".garbage.wav";
    {
        std::ofstream garbage(garbagePath, std::ios::binary);
        garbage << "RIFF, but no more of a WAV file than that";
    }
    std::vector<Uint8> cut(wav.begin(), wav.begin() + 30);  // the header cut short
    const Uint8 noise[] = {0x4f, 0x67, 0x67, 0x53, 0x00, 0x02, 0x13, 0x37, 0xde, 0xad};
    for (const bool music : {false, true}) {
        SCOPED_TRACE(music ? "music" : "sound");
        CSound sound;
        CMusic piece;
        ASSERT_TRUE(music ? piece.LoadFromMemory(wav.data(), wav.size())
                          : sound.LoadFromMemory(wav.data(), wav.size()));
        const auto load = [&](const char* path) {
            return music ? piece.Load(path) : sound.Load(path);
        };
        const auto loadBytes = [&](const void* bytes, size_t size) {
            return music ? piece.LoadFromMemory(bytes, size) : sound.LoadFromMemory(bytes, size);
        };
        const auto error = [&] { return std::string(music ? piece.Error() : sound.Error()); };
        // Each failure with its reason, the sound loaded before still held and playable.
        EXPECT_FALSE(load(nullptr));
        EXPECT_NE(error().find("(the path is null)"), std::string::npos) << error();
        EXPECT_FALSE(loadBytes(nullptr, 10));
        EXPECT_NE(error().find("(the bytes are null)"), std::string::npos) << error();
        EXPECT_FALSE(loadBytes(cut.data(), cut.size()));
        EXPECT_NE(error().find("cannot decode the "), std::string::npos) << error();
        EXPECT_FALSE(load("/nonexistent-folder/click.wav"));
        EXPECT_NE(error().find("cannot open /nonexistent-folder/click.wav: "), std::string::npos)
            << error();
        EXPECT_FALSE(load(garbagePath.c_str()));
        EXPECT_NE(error().find("cannot decode " + garbagePath + ": "), std::string::npos)
            << error();
        EXPECT_FALSE(loadBytes(noise, sizeof noise));
        EXPECT_NE(error().find(music ? "cannot decode the music: " : "cannot decode the sound: "),
                  std::string::npos)
            << error();
        EXPECT_TRUE(music ? piece.Loaded() : sound.Loaded());
        EXPECT_TRUE(music ? piece.Play() : sound.Play()) << error();
    }
    std::remove(garbagePath.c_str());
}

TEST_F(AudioTest, PlaysWithValuesOutsideTheirRangesAreRefused) {
    OpenDisk();
    const std::vector<Uint8> wav = MonoWav(Marked(100));
    CSound sound;
    EXPECT_FALSE(sound.Play());
    EXPECT_STREQ(sound.Error(), "no sound loaded");
    ASSERT_TRUE(sound.LoadFromMemory(wav.data(), wav.size()));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        CPlay how;
        const char* reason;
    } cases[] = {
        {CPlay().Volume(-0.01f), "volume -0.01: must be 0 … 1"},
        {CPlay().Volume(1.5f), "volume 1.5: must be 0 … 1"},
        {CPlay().Volume(nan), "volume nan: must be 0 … 1"},
        {CPlay().Pan(-1.5f), "pan -1.5: must be -1 … 1"},
        {CPlay().Pan(nan), "pan nan: must be -1 … 1"},
        {CPlay().Loops(-2), "loops -2: must be at least -1 (for ever)"},
        {CPlay().FadeIn(-1), "fade of -1 ms: must be at least 0"},
    };
    for (const auto& c : cases) {
        CChannel channel{3, 99};
        EXPECT_FALSE(sound.Play(c.how, &channel));
        EXPECT_STREQ(sound.Error(), c.reason);
        EXPECT_EQ(channel.index, -1);
        EXPECT_EQ(channel.play, 0u);
    }
    EXPECT_FALSE(sound.FadeOut(-5));
    EXPECT_STREQ(sound.Error(), "fade of -5 ms: must be at least 0");
    CMusic music;
    ASSERT_TRUE(music.LoadFromMemory(wav.data(), wav.size()));
    EXPECT_FALSE(music.Play(-2));
    EXPECT_STREQ(music.Error(), "loops -2: must be -1 (for ever) … 2147483646");
    EXPECT_FALSE(music.FadeIn(-1));
    EXPECT_FALSE(music.SetVolume(nan));
    EXPECT_FALSE(music.SetVolume(1.01f));
    EXPECT_EQ(music.Volume(), 1.0f);
    EXPECT_FALSE(sound.Playing());
    EXPECT_FALSE(music.Playing());
}

TEST_F(AudioTest, SoundsLoadedBeforeACloseAreRefusedUntilLoadedAgain) {
    OpenDisk();
    const std::vector<Uint8> wav = MonoWav(Marked(100));
    CSound sound;
    CMusic music;
    ASSERT_TRUE(sound.LoadFromMemory(wav.data(), wav.size()));
    ASSERT_TRUE(music.LoadFromMemory(wav.data(), wav.size()));
    gAudio.Close();
    EXPECT_FALSE(sound.Play());
    EXPECT_STREQ(sound.Error(), "audio is not open");
    OpenDisk();
    EXPECT_FALSE(sound.Play());
    EXPECT_STREQ(sound.Error(), "audio was closed since the sound was loaded: load it again");
    EXPECT_FALSE(music.Play());
    EXPECT_STREQ(music.Error(), "audio was closed since the music was loaded: load it again");
    EXPECT_FALSE(sound.Playing());
    // Moved, the sound goes with its handle; the one moved from holds none.
    ASSERT_TRUE(sound.LoadFromMemory(wav.data(), wav.size()));
    CSound moved(std::move(sound));
    EXPECT_FALSE(sound.Loaded());
    EXPECT_TRUE(moved.Play()) << moved.Error();
    CMusic movedMusic;
    ASSERT_TRUE(music.LoadFromMemory(wav.data(), wav.size()));
    movedMusic = std::move(music);
    EXPECT_FALSE(music.Loaded());
    EXPECT_TRUE(movedMusic.Play()) << movedMusic.Error();
    moved.Destroy();
    moved.Destroy();
    EXPECT_FALSE(moved.Playing());
}

TEST(WavBytes, RefusesWhatNoWavHolds) {
    const Sint16 samples[2] = {1, 2};
    EXPECT_TRUE(WavBytes(samples, 2, 44100, 0).empty());
    EXPECT_TRUE(WavBytes(samples, 1, 44100, 3).empty());
    EXPECT_TRUE(WavBytes(samples, 2, 0, 1).empty());
    EXPECT_TRUE(WavBytes(nullptr, 2, 44100, 1).empty());
    EXPECT_TRUE(WavBytes(samples, size_t{1} << 30, 44100, 1).empty());  // over 2^31 bytes
    EXPECT_EQ(WavBytes(nullptr, 0, 44100, 1).size(), 44u);
    EXPECT_EQ(WavBytes(samples, 1, 8000, 2).size(), 48u);
}

// The screen's Destroy ends with SDL_Quit, which stops the device under gAudio: a Close, and
// the sounds' and the music's release, after it are still safe.
TEST_F(AudioTest, CloseAndReleaseAfterSdlQuitAreSafe) {
    OpenDisk();
    const std::vector<Uint8> wav = MonoWav(Marked(1000));
    CSound sound;
    CMusic music;
    ASSERT_TRUE(sound.LoadFromMemory(wav.data(), wav.size()));
    ASSERT_TRUE(music.LoadFromMemory(wav.data(), wav.size()));
    ASSERT_TRUE(sound.Play(CPlay().Loops(CPlay::kForever)));
    ASSERT_TRUE(music.Play(CMusic::kForever));
    SDL_Quit();
    gAudio.Close();
    EXPECT_FALSE(gAudio.Opened());
    sound.Destroy();
    music.Destroy();
    EXPECT_FALSE(sound.Loaded());
    EXPECT_FALSE(music.Loaded());
    // And audio opens again afterwards.
    OpenDisk();
}

}  // namespace
