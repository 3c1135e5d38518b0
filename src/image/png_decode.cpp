#include "image/png_decode.h"

#include <spng.h>

#include <cstring>
#include <memory>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "image/image_header.h"
#include "image/png_reader.h"

namespace {

// The bytes of a stored deflate block's data, at most.
constexpr uint32_t kStoredBlock = 65535;

void Big32(unsigned char* p, uint32_t value) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(value >> (24 - 8 * i));
}

// Writes a whole chunk of the given type and data at out, its CRC made here; the end of it.
unsigned char* PutChunk(unsigned char* out, const char* type, const unsigned char* data,
                        uint32_t length) {
    Big32(out, length);
    std::memcpy(out + 4, type, 4);
    std::memcpy(out + 8, data, length);
    uLong crc = crc32(crc32(0, nullptr, 0), out + 4, 4);
    crc = crc32(crc, data, length);
    Big32(out + 8 + length, static_cast<uint32_t>(crc));
    return out + 12 + length;
}

// After the last stored block: the adler-32 and the IDAT chunk's CRC (0), then IEND.
constexpr unsigned char kSuffix[20] = {0, 0, 0,   0,   0,   0,   0,    0,    0,    0,
                                       0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};

// What libspng is shown: a PNG of the reader's IHDR, PLTE and tRNS, then one IDAT chunk whose
// zlib stream is the image data the reader inflates, held in stored (uncompressed) blocks, then
// IEND. libspng so takes rows the reader has checked, and the data is inflated once. The IDAT
// chunk's CRC and the stream's adler-32 are left 0: the reader has checked the file's own, and
// libspng is told to skip them.
class CSpngFeed {
public:
    explicit CSpngFeed(CPngReader& reader)
        : reader(reader),
          left(reader.DataSize()),
          block(new (std::nothrow) unsigned char[kStoredBlock]) {
        unsigned char* end = PutChunk(prefix, "IHDR", reader.Header(), 13);
        if (reader.PaletteBytes() > 0)
            end = PutChunk(end, "PLTE", reader.Palette(), reader.PaletteBytes());
        if (reader.TransparencyBytes() > 0)
            end = PutChunk(end, "tRNS", reader.Transparency(), reader.TransparencyBytes());
        const uint64_t blocks = (left + kStoredBlock - 1) / kStoredBlock;
        Big32(end, static_cast<uint32_t>(2 + left + 5 * blocks + 4));
        static constexpr unsigned char kData[6] = {'I', 'D', 'A', 'T', 0x78, 0x01};
        std::memcpy(end + 4, kData, sizeof kData);
        prefixSize = static_cast<size_t>(end + 4 + sizeof kData - prefix);
    }

    // Whether the memory for a block was there.
    bool Ready() const { return block != nullptr; }

    // libspng's read callback.
    static int Read(spng_ctx*, void* user, void* bytes, size_t count) {
        return static_cast<CSpngFeed*>(user)->Fill(static_cast<unsigned char*>(bytes), count);
    }

private:
    int Fill(unsigned char* out, size_t count) {
        while (count > 0) {
            size_t part = 0;
            if (at < prefixSize + sizeof kPngSignature) {
                const unsigned char* from = at < sizeof kPngSignature
                                                ? kPngSignature + at
                                                : prefix + (at - sizeof kPngSignature);
                const size_t end = at < sizeof kPngSignature ? sizeof kPngSignature
                                                             : prefixSize + sizeof kPngSignature;
                part = end - at < count ? end - at : count;
                std::memcpy(out, from, part);
                at += part;
            } else if (headShown < sizeof head) {
                part = sizeof head - headShown < count ? sizeof head - headShown : count;
                std::memcpy(out, head + headShown, part);
                headShown += part;
            } else if (blockLeft > 0) {
                part = blockLeft < count ? blockLeft : count;
                std::memcpy(out, block.get() + (blockSize - blockLeft), part);
                blockLeft -= static_cast<uint32_t>(part);
            } else if (left > 0) {
                // The next stored block: its header, then its data, inflated whole (libspng
                // asks for 8 KiB at a time; inflate runs faster on longer stretches).
                blockSize = left < kStoredBlock ? static_cast<uint32_t>(left) : kStoredBlock;
                if (!reader.Inflate(block.get(), blockSize)) return SPNG_IO_ERROR;
                blockLeft = blockSize;
                left -= blockSize;
                head[0] = left == 0 ? 1 : 0;  // the final block, or not; type 0: stored
                head[1] = static_cast<unsigned char>(blockSize);
                head[2] = static_cast<unsigned char>(blockSize >> 8);
                head[3] = static_cast<unsigned char>(~blockSize);
                head[4] = static_cast<unsigned char>(~blockSize >> 8);
                headShown = 0;
                continue;
            } else if (suffixShown < sizeof kSuffix) {
                part = sizeof kSuffix - suffixShown < count ? sizeof kSuffix - suffixShown : count;
                std::memcpy(out, kSuffix + suffixShown, part);
                suffixShown += part;
            } else {
                return SPNG_IO_EOF;
            }
            out += part;
            count -= part;
        }
        return 0;
    }

    CPngReader& reader;
    // After the signature, up to the zlib stream's header: IHDR, PLTE, tRNS, IDAT's head.
    unsigned char prefix[3 * 12 + 13 + 768 + 256 + 10];
    size_t prefixSize;
    size_t at = 0;               // of the signature and prefix shown
    uint64_t left;               // bytes of data not yet in a block
    unsigned char head[5] = {};  // of the current block
    size_t headShown = sizeof head;
    std::unique_ptr<unsigned char[]> block;  // its data
    uint32_t blockSize = 0;
    uint32_t blockLeft = 0;  // bytes of the current block's data still to show
    size_t suffixShown = 0;
};

// RGBA bytes to the toolkit's B, G, R, A, in place: red and blue trade places.
void SwapRedBlue(unsigned char* bytes, size_t pixels) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i keep = _mm_set1_epi32(static_cast<int>(0xFF00FF00u));
    const __m128i low = _mm_set1_epi32(0x00FF00FF);
    for (; i + 4 <= pixels; i += 4) {
        __m128i* at = reinterpret_cast<__m128i*>(bytes + 4 * i);
        const __m128i v = _mm_loadu_si128(at);
        const __m128i rb = _mm_and_si128(v, low);
        const __m128i swapped = _mm_or_si128(_mm_slli_epi32(rb, 16), _mm_srli_epi32(rb, 16));
        _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(v, keep), swapped));
    }
#endif
    for (; i < pixels; ++i) {
        unsigned char* p = bytes + 4 * i;
        const unsigned char red = p[0];
        p[0] = p[2];
        p[2] = red;
    }
}

// The reason for a libspng failure: the reader's when it found a fault (in what it had read or
// in the rest of the file), else libspng's own.
CResult Refusal(CPngReader& reader, int status) {
    if (reader.Failure()[0] != '\0' || !reader.Finish())
        return CResult::Failure("%s", reader.Failure());
    if (status == SPNG_EMEM) return CResult::Failure("out of memory to decode the PNG image");
    return CResult::Failure("cannot decode the PNG image: %s", spng_strerror(status));
}

}  // namespace

CResult DecodePng(SDL_RWops* stream, CColor* pixels) {
    CPngReader reader(stream);
    if (!reader.Start()) return CResult::Failure("%s", reader.Failure());
    const CPngLayout& layout = reader.Layout();
    const size_t rowBytes = size_t{layout.width} * sizeof(CColor);
    unsigned char* const out = reinterpret_cast<unsigned char*>(pixels);

    CSpngFeed feed(reader);
    spng_ctx* context = feed.Ready() ? spng_ctx_new(SPNG_CTX_IGNORE_ADLER32) : nullptr;
    if (!context) return CResult::Failure("out of memory to decode the PNG image");
    // The IDAT chunk shown is made here (its CRC 0); tRNS and the rest come with their own.
    spng_set_crc_action(context, SPNG_CRC_USE, SPNG_CRC_ERROR);
    spng_set_image_limits(context, kPngMaxSide, kPngMaxSide);
    spng_set_chunk_limits(context, 1 << 16, 1 << 16);
    int status = spng_set_png_stream(context, CSpngFeed::Read, &feed);
    if (status == 0 && layout.interlace) {
        // Adam7 passes land all over the image: decoded whole, then swapped.
        status = spng_decode_image(context, out, rowBytes * layout.height, SPNG_FMT_RGBA8,
                                   SPNG_DECODE_TRNS);
        if (status == 0) SwapRedBlue(out, size_t{layout.width} * layout.height);
    } else if (status == 0) {
        // Row by row, each swapped while it is in the cache.
        status = spng_decode_image(context, nullptr, 0, SPNG_FMT_RGBA8,
                                   SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE);
        for (uint32_t y = 0; status == 0 && y < layout.height; ++y) {
            unsigned char* row = out + rowBytes * y;
            status = spng_decode_row(context, row, rowBytes);
            if (status == 0 || status == SPNG_EOI) SwapRedBlue(row, layout.width);
            if (status == SPNG_EOI && y + 1 == layout.height) status = 0;
        }
    }
    spng_ctx_free(context);
    if (status != 0) return Refusal(reader, status);
    if (!reader.Finish()) return CResult::Failure("%s", reader.Failure());
    return CResult::Ok();
}
