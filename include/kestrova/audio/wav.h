#pragma once

#include <SDL_stdinc.h>

#include <cstddef>
#include <vector>

// The bytes of a WAV file (RIFF, PCM, 16 bits a sample) holding frames sample frames of
// channels samples each (left first for 2) at frequency frames a second: a sound computed by
// the program, for CSound::LoadFromMemory or for writing out. Empty when samples is null with
// frames > 0, channels is not 1 or 2, frequency is outside 1 … 1000000, or the data would take
// more than 2^31 − 45 bytes; never prints, never ends the process.
//   const std::vector<Uint8> wav = WavBytes(samples.data(), samples.size(), 44100, 1);
//   click.LoadFromMemory(wav.data(), wav.size());
std::vector<Uint8> WavBytes(const Sint16* samples, size_t frames, int frequency, int channels);
