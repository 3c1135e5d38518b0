#pragma once

#include <SDL_stdinc.h>

#include <cmath>
#include <vector>

// The audio tests' tone: kToneHz for kToneFrames mono frames at kToneFrequency, at about half
// the full scale, for a sound decoded lossily (OGG) and recognised by its zero crossings.
constexpr int kToneFrequency = 44100;
constexpr int kToneHz = 441;
constexpr int kToneFrames = 22050;  // half a second: 220.5 periods, 441 zero crossings

inline std::vector<Sint16> ToneSamples() {
    std::vector<Sint16> samples(kToneFrames);
    for (int i = 0; i < kToneFrames; ++i)
        samples[static_cast<size_t>(i)] = static_cast<Sint16>(
            std::lround(16000.0 * std::sin(2.0 * 3.14159265358979 * kToneHz * i / kToneFrequency)));
    return samples;
}
