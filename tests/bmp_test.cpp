// The BMP decoder's rules the conformance suite (suite_bmp_test.cpp) does not reach: RLE edge
// cases, a cut at every byte, bit fields of every width from 1 to 32 bits, and the header's
// refusals, each on small files made here.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <kestrova/image/image.h>

namespace {

// Appends the low bytes of value, lowest first: Put(out, 0x1234, 2) adds 0x34, then 0x12. A
// negative argument wraps to its two's complement in 64 bits, so its low bytes are still right for
// a signed field of the file.
void Put(std::vector<unsigned char>& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// A BMP file: a file header, an information header of info bytes, the bit fields after a
// 40-byte header (in a larger one from 52 bytes on), the palette, gap unused bytes, the data.
struct CBmpFile {
    // The defaults make an uncompressed picture of 4 × 2 pixels at 8 bits; a test changes just the
    // members it is about. Nothing here is checked against the rest, so headers that contradict
    // their data can be built.
    int info = 40;
    int64_t width = 4, height = 2;
    int bits = 8;
    uint32_t compression = 0;
    // Written as it stands, whatever the size of palette, so that a header can claim more colours
    // than the file holds.
    uint32_t colours = 0;           // the header's count of palette colours
    std::vector<uint32_t> masks;    // red, green, blue (, alpha)
    std::vector<uint32_t> palette;  // 0xRRGGBB
    std::vector<unsigned char> data;
    // A negative gap moves the offset in the file header back without removing a byte.
    int gap = 0;
    int planes = 1;

    std::vector<unsigned char> Bytes() const {
        // A palette entry is blue, green, red, and a fourth byte except after the 12-byte header.
        const int entry = info == 12 ? 3 : 4;
        const int after = info == 40 ? 4 * static_cast<int>(masks.size()) : 0;
        // The 14 is the file header. For 4 colours after a 40-byte header the pixels start at 14 +
        // 40 + 16 = 70. Everything written below must add up to this offset when gap is not
        // negative.
        const int offset = 14 + info + after + entry * static_cast<int>(palette.size()) + gap;
        std::vector<unsigned char> out = {'B', 'M'};
        // With the two letters, the first three values fill the 14 bytes of the file header; the
        // fourth, info, is already the first field of the information header.
        Put(out, offset + data.size(), 4), Put(out, 0, 4), Put(out, offset, 4), Put(out, info, 4);
        if (info == 12) {
            Put(out, width, 2), Put(out, height, 2), Put(out, planes, 2), Put(out, bits, 2);
        } else {
            // A height of -2 becomes 0xFFFFFFFE, which is how a picture stored top-down is marked.
            Put(out, static_cast<uint32_t>(width), 4), Put(out, static_cast<uint32_t>(height), 4);
            Put(out, planes, 2), Put(out, bits, 2), Put(out, compression, 4);
            Put(out, data.size(), 4), Put(out, 2835, 4), Put(out, 2835, 4);
            Put(out, colours, 4), Put(out, 0, 4);
            // Inside a larger header the masks directly follow the first 40 bytes: three of them
            // end at byte 52, a fourth at byte 56.
            for (size_t i = 0; i < masks.size() && info >= 52; ++i) Put(out, masks[i], 4);
            // Brings the header to exactly info bytes either way. One of 124 bytes is filled up
            // with zeros; one of 16 is cut back after the bit count, dropping the compression and
            // all that follows it.
            out.resize(static_cast<size_t>(14 + info), 0);
            // This has to come after the resize, which would cut off masks written beyond the 40
            // bytes. The offset counts them through after.
            if (info == 40)
                for (const uint32_t mask : masks) Put(out, mask, 4);
        }
        // Lowest byte first turns 0xRRGGBB into blue, green, red, with a zero as the fourth byte
        // where there is one.
        for (const uint32_t colour : palette) Put(out, colour, entry);
        out.insert(out.end(), static_cast<size_t>(gap > 0 ? gap : 0), 0xEE);
        out.insert(out.end(), data.begin(), data.end());
        return out;
    }
};

// Loads bytes into image, or says why not.
std::string Load(CImage& image, const std::vector<unsigned char>& bytes) {
    // An empty string means success, so a test can compare the result with "" and print the reason
    // when it differs.
    return image.LoadFromMemory(bytes.data(), bytes.size()) ? "" : image.Error();
}

// The picture as one letter a pixel, top row first, rows apart by '/': 'a' … the palette's
// colours, '#' opaque black, '.' transparent black (the all-zero word), '?' anything else.
std::string Picture(const CImage& image, const std::vector<uint32_t>& palette) {
    std::string out;
    for (int y = 0; y < image.height; ++y) {
        if (y > 0) out += '/';
        for (int x = 0; x < image.width; ++x) {
            const uint32_t word = image.pixels[y * image.width + x].Word();
            char c = '?';
            // Palette colours count only when fully opaque; a right colour with another alpha
            // comes out as '?'.
            for (size_t i = 0; i < palette.size(); ++i)
                if (word == (0xFF000000u | palette[i])) c = static_cast<char>('a' + i);
            if (word == 0xFF000000u) c = '#';
            if (word == 0) c = '.';
            out += c;
        }
    }
    return out;
}

// The letters 'a' to 'd' in the expected pictures. None of the four is black, so '#' can't hide a
// palette colour.
const std::vector<uint32_t> kPalette = {0xFF0000, 0x00FF00, 0x0000FF, 0x808080};

// RLE data: rows from the bottom; pixels the data leaves undefined are transparent black.
TEST(Bmp, RleFollowsItsMarksAndRefusesWhatGoesPastTheImage) {
    const struct {
        const char* name;
        bool four;  // RLE4, else RLE8
        int width, height;
        // Each pair is a count and a value; a count of 0 makes the second byte a mark or the
        // length of a stretch. In the delta case, {1, 0} puts 'a' at (0, 0), {0, 2, 2, 1} moves
        // from (1, 0) to (3, 1), and {1, 1} puts 'b' there: "...b/a..." with the top row first.
        std::vector<unsigned char> data;
        const char* want;  // the picture, or the start of the reason
    } kCases[] = {
        {"runs, end of line, end of bitmap",
         false,
         4,
         2,
         {4, 0, 0, 0, 2, 1, 2, 2, 0, 1},
         "bbcc/aaaa"},
        {"a stretch of 3, padded to 4 bytes", false, 4, 1, {0, 3, 2, 1, 0, 0, 1, 3, 0, 1}, "cbad"},
        {"an end of line before the row's end", false, 4, 2, {1, 1, 0, 0, 2, 2, 0, 1}, "cc../b..."},
        {"an end of bitmap before the last row", false, 3, 3, {3, 3, 0, 1}, ".../.../ddd"},
        {"a delta passes pixels over", false, 4, 2, {1, 0, 0, 2, 2, 1, 1, 1, 0, 1}, "...b/a..."},
        {"a delta to the row's end", false, 4, 2, {0, 2, 4, 0, 0, 0, 4, 3, 0, 1}, "dddd/...."},
        {"an index past the palette", false, 2, 1, {1, 0, 1, 200, 0, 1}, "a#"},
        {"RLE4: an odd run alternates", true, 5, 1, {5, 0x12, 0, 1}, "bcbcb"},
        {"RLE4: a run of 1 takes the high half", true, 3, 1, {1, 0x23, 2, 0x01, 0, 1}, "cab"},
        {"RLE4: a stretch of 3, padded to 2 bytes", true, 3, 1, {0, 3, 0x01, 0x20, 0, 1}, "abc"},
        {"RLE4: a stretch of 5, padded to 4 bytes",
         true,
         5,
         1,
         {0, 5, 0x01, 0x23, 0x30, 0, 0, 1},
         "abcdd"},
        {"a run past the row's end",
         false,
         4,
         2,
         {3, 0, 2, 1, 0, 1},
         "corrupt BMP: an RLE run of 2 pixels at (3, 0) goes past the end of the row"},
        {"RLE4: a run past the row's end",
         true,
         3,
         1,
         {4, 0x11, 0, 1},
         "corrupt BMP: an RLE run of 4 pixels at (0, 0)"},
        {"a stretch past the row's end",
         false,
         2,
         1,
         {0, 3, 0, 0, 0, 0, 0, 1},
         "corrupt BMP: an RLE stretch of 3 pixels at (0, 0)"},
        {"a delta past the row's end",
         false,
         4,
         2,
         {0, 2, 5, 0, 0, 1},
         "corrupt BMP: an RLE delta of (5, 0) from (0, 0) goes past the image"},
        {"a delta past the last row",
         false,
         4,
         2,
         {0, 2, 0, 2, 0, 1},
         "corrupt BMP: an RLE delta of (0, 2)"},
        {"pixels after the last row",
         false,
         2,
         1,
         {2, 0, 0, 0, 1, 0, 0, 1},
         "corrupt BMP: RLE pixels after the last of the 1 rows"},
        {"an end of line after the last row",
         false,
         2,
         1,
         {2, 0, 0, 0, 0, 0, 0, 1},
         "corrupt BMP: an RLE end of line after the last"},
        {"no end of bitmap",
         false,
         2,
         1,
         {2, 0, 0, 0},
         "truncated BMP: the RLE data ends before its end-of-bitmap mark"},
        {"a stretch cut short", false, 4, 1, {0, 4, 1, 2}, "truncated BMP: the RLE data ends"},
        {"a delta cut short", false, 4, 1, {0, 2, 1}, "truncated BMP: the RLE data ends"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        CBmpFile file;
        file.width = c.width, file.height = c.height, file.bits = c.four ? 4 : 8;
        file.compression = c.four ? 2 : 1;
        file.palette = kPalette;
        file.data = c.data;
        CImage image;
        const std::string reason = Load(image, file.Bytes());
        // A picture has no space in it and every reason here has one, so the space tells which of
        // the two is wanted.
        if (std::strchr(c.want, ' ')) {
            // rfind from position 0 matches at the start only, so want may leave out the end of a
            // long reason.
            EXPECT_EQ(reason.rfind(c.want, 0), 0u) << reason;
        } else {
            ASSERT_EQ(reason, "");
            EXPECT_EQ(Picture(image, kPalette), c.want);
        }
    }
    // Stored top-down, RLE is refused.
    CBmpFile file;
    // The data is a lone end-of-bitmap mark, which is accepted in a bottom-up picture, so the sign
    // of the height is the one thing to refuse.
    file.height = -2, file.compression = 1, file.palette = kPalette, file.data = {0, 1};
    CImage image;
    EXPECT_EQ(Load(image, file.Bytes()),
              "corrupt BMP: RLE pixels stored top-down (a negative height)");
}

// Small files of each kind, cut at every byte: each cut refused as truncated, the image as it
// was.
TEST(Bmp, EveryCutIsRefusedAsTruncated) {
    // No file has a spare byte at its end, so leaving out even the last one must be noticed,
    // whether it is a pixel, row padding or half of the RLE end mark.
    std::vector<CBmpFile> files(6);
    files[0].width = 9, files[0].bits = 1, files[0].palette = {0x112233, 0x445566};
    // 9 pixels of 1 bit take 2 bytes, and each row is padded to 4.
    files[0].data = {0xA5, 0x80, 0, 0, 0x5A, 0x00, 0, 0};
    files[1].width = 3, files[1].bits = 24, files[1].data.assign(2 * 12, 0x42);  // rows padded
    files[2].width = 2, files[2].bits = 16, files[2].compression = 3;
    files[2].masks = {0xF800, 0x07E0, 0x001F}, files[2].data = {1, 2, 3, 4, 5, 6, 7, 8};
    files[3].compression = 1, files[3].palette = kPalette;  // RLE8
    files[3].data = {4, 1, 0, 0, 0, 4, 0, 1, 2, 3, 0, 1};
    files[4].info = 12, files[4].width = 2, files[4].palette = kPalette;  // OS/2 1.x, 8 bits
    files[4].data = {0, 1, 0, 0, 2, 3, 0, 0};
    files[5].info = 124, files[5].width = 1, files[5].bits = 32, files[5].compression = 3;
    files[5].masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, files[5].data.assign(8, 0x80);
    for (size_t f = 0; f < files.size(); ++f) {
        SCOPED_TRACE(f);
        const std::vector<unsigned char> bytes = files[f].Bytes();
        CImage image;
        // The whole file has to load first: it shows that the cut alone causes each refusal, and
        // gives the image the content that the failed loads must leave in place.
        ASSERT_EQ(Load(image, bytes), "");
        const uint32_t first = image.pixels[0].Word();
        for (size_t size = 1; size < bytes.size(); ++size) {
            // Each cut gets a vector of its own, so a read past the cut would leave that vector
            // instead of finding the rest of the file.
            const std::string reason =
                Load(image, std::vector<unsigned char>(bytes.begin(), bytes.begin() + size));
            ASSERT_EQ(reason.rfind("truncated", 0), 0u) << size << ": " << reason;
            ASSERT_EQ(image.pixels[0].Word(), first) << size;
        }
    }
}

// Whether out is v of an n-bit field scaled by the rule: the 8-bit value nearest v × 255 /
// (2^n − 1), halves up, that is (2 out − 1) top ≤ 510 v < (2 out + 1) top.
bool IsScaled(int out, uint64_t v, int n) {
    // Integers keep the test exact, and 64 bits are ample: with n = 32 the products stay below
    // 2^42. For n = 5 and v = 16, twice is 8160 and top 31; 132 passes, as 265 × 31 = 8215 is
    // above and 263 × 31 = 8153 is not, while 131 fails.
    const uint64_t top = (uint64_t{1} << n) - 1;
    const uint64_t twice = 510 * v;
    // An out of 0 has no lower bound to meet, and 2 × 0 − 1 would wrap around in unsigned
    // arithmetic.
    return (2 * static_cast<uint64_t>(out) + 1) * top > twice &&
           (out == 0 || (2 * static_cast<uint64_t>(out) - 1) * top <= twice);
}

// 32-bit pixels of two fields of n and 32 − n bits, for every n from 1 to 32: red in the low n
// bits and alpha above it, then green in the high n bits and blue below it. Values at the ends,
// around the middle and spread over the field.
TEST(Bmp, BitFieldsOfEveryWidthScaleExactly) {
    for (int n = 1; n <= 32; ++n) {
        SCOPED_TRACE(n);
        // Shifting a 32-bit one by 32 is undefined, so the full width is written out.
        const uint32_t low = n == 32 ? ~uint32_t{0} : (uint32_t{1} << n) - 1;
        // Widened so that top × k below does not overflow at 32 bits.
        const uint64_t top = low;
        // For narrow fields some of these repeat, which does no harm; none is above top, even for
        // n = 1.
        std::vector<uint64_t> values = {0, 1, top / 2, top / 2 + 1, top - 1, top};
        for (uint64_t k = 1; k < 11; ++k) values.push_back(top * k / 11);
        for (const bool high : {false, true}) {
            CBmpFile file;
            file.info = 124, file.bits = 32, file.compression = 3;
            file.width = static_cast<int64_t>(values.size()), file.height = 1;
            const int shift = high ? 32 - n : 0;
            // The two masks share no bit and together fill the pixel. At n = 32 rest is 0, so the
            // second field does not exist.
            const uint32_t field = low << shift, rest = ~field;
            file.masks = high ? std::vector<uint32_t>{0, field, rest, 0}
                              : std::vector<uint32_t>{field, 0, 0, rest};
            for (size_t i = 0; i < values.size(); ++i) {
                // The second field takes the values in reverse order, so bits leaking from one
                // field into the other would show. It may be too wide for its field; the & with
                // rest cuts it down.
                const uint32_t other = static_cast<uint32_t>(values[values.size() - 1 - i]);
                // For n = 4 and i = 5 in the low layout, 15 and 6 pack into 0x6F. The second value
                // is shifted as 64 bits because n can be 32.
                Put(file.data,
                    static_cast<uint32_t>(values[i]) << shift |
                        (uint64_t{other} << (high ? 0 : n) & rest),
                    4);
            }
            CImage image;
            ASSERT_EQ(Load(image, file.Bytes()), "");
            for (size_t i = 0; i < values.size(); ++i) {
                const CColor c = image.pixels[i];
                const uint64_t v = values[i];
                const int rest8 = high ? c.b : c.a, field8 = high ? c.g : c.r;
                EXPECT_TRUE(IsScaled(field8, v, n)) << v << " came out " << field8;
                if (n < 32) {
                    // The part of the second value that survived the packing: its low 32 − n bits
                    // in both layouts.
                    const uint64_t other =
                        values[values.size() - 1 - i] & ((uint64_t{1} << (32 - n)) - 1);
                    EXPECT_TRUE(IsScaled(rest8, other, 32 - n)) << other << " came out " << rest8;
                } else {
                    // Without a mask, blue reads as 0 and alpha as opaque.
                    EXPECT_EQ(rest8, high ? 0 : 255) << "a field that is not there";
                }
                // The colour that has no mask in this layout.
                EXPECT_EQ(high ? c.r : c.b, 0);
            }
        }
    }
}

// What the headers may say, and the reasons of what they may not.
TEST(Bmp, HeadersAreReadByTheirRules) {
    // One row of indices 0 and 3, so "ad", padded to 4 bytes. Each case below starts from a fresh
    // copy and changes what it is about.
    const auto pal8 = [] {
        CBmpFile file;
        file.width = 2, file.height = 1, file.palette = kPalette, file.data = {0, 3, 0, 0};
        return file;
    };
    struct Case {
        const char* name;
        CBmpFile file;
        const char* want;  // the picture, or the start of the reason
    };
    std::vector<Case> cases;
    cases.push_back({"a palette of 4 colours", pal8(), "ad"});
    {
        CBmpFile file = pal8();
        file.palette.resize(2), file.colours = 2;
        cases.push_back({"a short palette: an index past it opaque black", file, "a#"});
    }
    {
        CBmpFile file = pal8();
        file.gap = 37;
        cases.push_back({"unused bytes before the pixels", file, "ad"});
    }
    {
        CBmpFile file = pal8();
        // Three entries of 3 bytes lie before the pixels and this header has no colour count, so
        // index 3 is past the palette.
        file.info = 12, file.palette.resize(3);
        cases.push_back({"OS/2 1.x: the palette as far as the pixels", file, "a#"});
    }
    {
        CBmpFile file = pal8();
        file.info = 16;
        cases.push_back({"OS/2 2.x of 16 bytes", file, "ad"});
    }
    {
        CBmpFile file = pal8();
        file.height = -2, file.data = {0, 1, 0, 0, 2, 3, 0, 0};
        cases.push_back({"stored top-down", file, "ab/cd"});
    }
    {
        CBmpFile file = pal8();
        // 0x1B is 00 01 10 11 from the high bits down; a width of 2 uses the first two.
        file.bits = 2, file.data = {0x1B, 0, 0, 0};
        cases.push_back({"2 bits per pixel", file, "ab"});
    }
    {
        CBmpFile file = pal8();
        // There are 16 bytes between the header and the pixels, room for 4 entries.
        file.colours = 300;
        cases.push_back({"a palette past the pixels", file,
                         "corrupt BMP: a palette of 300 colours does not fit before the pixels"});
    }
    {
        CBmpFile file = pal8();
        file.planes = 2;
        cases.push_back({"two planes", file, "corrupt BMP: 2 planes"});
    }
    {
        CBmpFile file = pal8();
        file.compression = 2;
        cases.push_back(
            {"RLE4 with 8 bits", file, "corrupt BMP: compression 2 with 8 bits per pixel"});
    }
    {
        CBmpFile file = pal8();
        file.compression = 3;
        cases.push_back({"bit fields with 8 bits", file, "corrupt BMP: compression 3 with 8 bits"});
    }
    {
        CBmpFile file = pal8();
        file.compression = 11;
        cases.push_back({"CMYK", file, "unsupported BMP: CMYK pixels (compression 11"});
    }
    {
        CBmpFile file = pal8();
        // The same compression number as in the bit-field case before; the 64-byte header gives it
        // another meaning and so another reason.
        file.info = 64, file.compression = 3;
        cases.push_back({"OS/2 Huffman", file, "unsupported BMP: OS/2 Huffman 1D compression"});
    }
    {
        CBmpFile file = pal8();
        file.bits = 64, file.palette.clear();
        cases.push_back({"64 bits per pixel", file, "unsupported BMP: 64 bits per pixel"});
    }
    // One pixel with its masks inside a 56-byte header, which has room for exactly four. The 4
    // bytes of data are a whole row at 16 bits, padding included, as well as at 32.
    const auto fields = [](std::vector<uint32_t> masks, int bits = 16) {
        CBmpFile file;
        file.info = 56, file.width = 1, file.height = 1, file.bits = bits, file.compression = 3;
        file.masks = std::move(masks), file.data = {0xFF, 0xFF, 0xFF, 0xFF};
        return file;
    };
    cases.push_back({"a mask in two runs", fields({0xF00F, 0x00F0, 0, 0}),
                     "corrupt BMP: the red mask 0x0000F00F is not one run of bits"});
    // The two share the bits 0x0F00.
    cases.push_back({"masks that overlap", fields({0xFF00, 0x0FF0, 0, 0}),
                     "corrupt BMP: the green mask 0x00000FF0 overlaps another"});
    cases.push_back({"a mask past the pixel", fields({0x1F, 0, 0, 0x10000}),
                     "corrupt BMP: the alpha mask 0x00010000 has bits past the pixel's 16"});
    {
        CBmpFile file = fields({0xFF0000, 0xFF00, 0xFF, 0}, 32);
        // These masks would give 0x40102030 if they were used. With compression 0 they must not
        // be, and the wanted word shows it.
        file.compression = 0, file.masks = {0xFF, 0xFF00, 0xFF0000, 0xFF000000};
        file.data = {0x10, 0x20, 0x30, 0x40};
        cases.push_back({"32 bits, no bit fields: blue, green, red, the fourth byte passed over",
                         file, "0xFF302010"});
    }
    {
        CBmpFile file = fields({0xFF, 0xFF00, 0xFF0000, 0xFF000000}, 32);
        file.info = 40, file.compression = 6, file.data = {0x10, 0x20, 0x30, 0x40};
        cases.push_back({"alpha bit fields after a 40-byte header", file, "0x40102030"});
    }
    {
        CBmpFile file = fields({0xFF, 0xFF00, 0xFF0000}, 32);
        // The compression stays 3 and there are just three masks, so the fourth byte, 0x40, must
        // not end up as alpha.
        file.info = 40, file.data = {0x10, 0x20, 0x30, 0x40};
        cases.push_back({"bit fields after a 40-byte header: no alpha", file, "0xFF102030"});
    }
    {
        CBmpFile file = pal8();
        // The offset becomes 70 − 40 = 30, in the middle of the information header.
        file.gap = -40;
        cases.push_back(
            {"pixels inside the headers", file, "corrupt BMP: the pixels start at byte"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CImage image;
        const std::string reason = Load(image, c.file.Bytes());
        // A wanted word has no space either, so it must be told apart before the test for one, or
        // it would be compared as a picture.
        if (std::strncmp(c.want, "0x", 2) == 0) {
            ASSERT_EQ(reason, "");
            EXPECT_EQ(image.pixels[0].Word(), std::stoul(c.want, nullptr, 16));
        } else if (std::strchr(c.want, ' ')) {
            EXPECT_EQ(reason.rfind(c.want, 0), 0u) << reason;
        } else {
            ASSERT_EQ(reason, "");
            EXPECT_EQ(Picture(image, kPalette), c.want);
        }
    }
}

}  // namespace
