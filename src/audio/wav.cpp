/*
 * Builds a complete 16-bit PCM WAV file in memory: a 44-byte header, then the interleaved samples.
 * Input out of range gives an empty vector, while zero frames give a valid header alone.
 */
#include <kestrova/audio/wav.h>

#include <climits>

namespace {

// Appends value's count low bytes, least significant first (WAV's byte order on every machine).
void Put(std::vector<Uint8>& bytes, Uint32 value, int count) {
    for (int i = 0; i < count; ++i) bytes.push_back(static_cast<Uint8>(value >> (8 * i)));
}

void PutTag(std::vector<Uint8>& bytes, const char (&tag)[5]) {
    bytes.insert(bytes.end(), tag, tag + 4);
}

}  // namespace

std::vector<Uint8> WavBytes(const Sint16* samples, size_t frames, int frequency, int channels) {
    constexpr size_t kHeaderBytes = 44;
    if ((!samples && frames > 0) || channels < 1 || channels > 2 || frequency < 1 ||
        frequency > 1000000)
        return {};
    const size_t blockBytes = 2 * static_cast<size_t>(channels);
    // Dividing the limit avoids an overflow in frames * blockBytes; in stereo at most (2147483647
    // - 44) / 4 = 536870900 frames pass.
    if (frames > (static_cast<size_t>(INT_MAX) - kHeaderBytes) / blockBytes) return {};
    const Uint32 dataBytes = static_cast<Uint32>(frames * blockBytes);

    std::vector<Uint8> bytes;
    bytes.reserve(kHeaderBytes + dataBytes);
    PutTag(bytes, "RIFF");
    // The size leaves out the RIFF tag and this field itself: 44 - 8 = 36.
    Put(bytes, 36 + dataBytes, 4);
    PutTag(bytes, "WAVE");
    PutTag(bytes, "fmt ");
    Put(bytes, 16, 4);  // the format chunk's size
    Put(bytes, 1, 2);   // PCM
    Put(bytes, static_cast<Uint32>(channels), 2);
    Put(bytes, static_cast<Uint32>(frequency), 4);
    Put(bytes, static_cast<Uint32>(frequency) * static_cast<Uint32>(blockBytes), 4);
    Put(bytes, static_cast<Uint32>(blockBytes), 2);
    Put(bytes, 16, 2);  // bits a sample
    PutTag(bytes, "data");
    Put(bytes, dataBytes, 4);
    const size_t count = frames * static_cast<size_t>(channels);
    // The cast keeps the sample's bits: -2 becomes 0xFFFE, written as FE FF.
    for (size_t i = 0; i < count; ++i) Put(bytes, static_cast<Uint16>(samples[i]), 2);
    return bytes;
}
