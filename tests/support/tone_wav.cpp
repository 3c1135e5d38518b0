// Writes the audio tests' tone as a WAV file, for oggenc to make their OGG sound from at build
// time: tone_wav PATH writes ToneSamples() (audio_tone.h) through WavBytes.
#include <cstdio>

#include <kestrova/audio/wav.h>

#include "audio_tone.h"

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.wav\n", argv[0]);
        return 2;
    }
    const std::vector<Sint16> samples = ToneSamples();
    const std::vector<Uint8> wav = WavBytes(samples.data(), samples.size(), kToneFrequency, 1);
    std::FILE* file = std::fopen(argv[1], "wb");
    if (!file || std::fwrite(wav.data(), 1, wav.size(), file) != wav.size() || std::fclose(file)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
