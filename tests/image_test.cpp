#include <gtest/gtest.h>

#include <SDL_image.h>
#include <turbojpeg.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <kestrova/image/image.h>

#include "sanitizer.h"

namespace {

const std::string kImages = std::string(KESTROVA_TEST_DATA) + "/images/";
const std::string kHostile = std::string(KESTROVA_TEST_DATA) + "/hostile/";

std::vector<unsigned char> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Exists(const std::string& path) { return std::ifstream(path).good(); }

// A folder of its own under the test's working folder, empty at the start.
std::string Scratch(const std::string& name) {
    const std::filesystem::path folder = "image_test_" + name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string() + "/";
}

// The pixels of tests/data/images (as make_images.py writes them).
CColor Expected(int x, int y) {
    static constexpr int kAlphas[] = {255, 0, 128, 1, 254, 77};
    return CColor((40 * x + 10) & 255, (60 * y + 20) & 255, (90 + 7 * x * y) & 255,
                  kAlphas[(x + 3 * y) % 6]);
}

// Everything a failed operation must leave as it was.
struct Snapshot {
    explicit Snapshot(const CImage& image)
        : pixels(image.pixels),
          width(image.width),
          height(image.height),
          clip(image.clip),
          blend(image.blend),
          contents(image.pixels, image.pixels + static_cast<size_t>(image.width) * image.height) {}
    bool operator==(const Snapshot& o) const {
        return pixels == o.pixels && width == o.width && height == o.height &&
               clip.x0 == o.clip.x0 && clip.y0 == o.clip.y0 && clip.x1 == o.clip.x1 &&
               clip.y1 == o.clip.y1 && blend == o.blend && contents == o.contents;
    }
    const CColor* pixels;
    int width, height;
    CBox clip;
    CBlend blend;
    std::vector<CColor> contents;
};

// An image holding something: 5 × 4 of a pattern, a clip and a blend mode set.
void Fill(CImage& image) {
    ASSERT_TRUE(image.Create(5, 4)) << image.Error();
    for (int i = 0; i < 20; ++i) image.pixels[i] = CColor(i, 2 * i, 3 * i, 255 - i);
    image.SetClip(1, 1, 2, 2);
    image.SetBlend(CBlend::kAlpha);
}

TEST(Image, CreateIsBlankAndDrawable) {
    CImage image;
    ASSERT_TRUE(image.Create(6, 3)) << image.Error();
    EXPECT_STREQ(image.Error(), "");
    EXPECT_EQ(reinterpret_cast<uintptr_t>(image.pixels) % CImage::kPixelAlignment, 0u);
    for (int i = 0; i < 18; ++i) EXPECT_EQ(image.pixels[i], CColor(0u));
    image.SetClip(1, 0, 2, 10);
    image.DrawLine(0, 2, 5, 2, CColor(1, 2, 3, 255));
    EXPECT_EQ(image.GetPixel(0, 2), CColor(0u));
    EXPECT_EQ(image.GetPixel(2, 2), CColor(1, 2, 3, 255));
    ASSERT_TRUE(image.Create(1, 1));  // replaces the pixels, resets the clip
    EXPECT_EQ(image.width, 1);
    EXPECT_EQ(image.ClipBox().x1, 1);
    image.Destroy();
    EXPECT_EQ(image.pixels, nullptr);
    EXPECT_EQ(image.width, 0);
    image.Destroy();
}

TEST(Image, CreateRefusesSizesOutsideTheLimits) {
    struct Size {
        int w, h;
    };
    const Size sizes[] = {{0, 5},
                          {5, 0},
                          {-1, 3},
                          {3, INT_MIN},
                          {INT_MAX, INT_MAX},
                          {CImage::kMaxPixels + 1, 1},
                          {8193, 8192},
                          {1 << 16, 1 << 16}};
    CImage image;
    Fill(image);
    const Snapshot before(image);
    for (const Size& s : sizes) {
        EXPECT_FALSE(image.Create(s.w, s.h)) << s.w << " x " << s.h;
        EXPECT_NE(std::strstr(image.Error(), "size"), nullptr) << image.Error();
        EXPECT_TRUE(Snapshot(image) == before);
    }
    image.Destroy();
}

// Images move, never copy: in a vector they keep their pixels through pushes (which move the
// elements as the vector grows) and erasures; what is moved from is empty and may be destroyed.
TEST(Image, MovesThroughAVectorAndLeavesTheSourceEmpty) {
    std::vector<CImage> images;
    for (int n = 1; n <= 5; ++n) {
        CImage image;
        ASSERT_TRUE(image.Create(n, 2 * n)) << image.Error();
        image.Clear(CColor(n, 0, 0, 255));
        image.SetBlend(CBlend::kAdd);
        const CColor* array = image.pixels;
        images.push_back(std::move(image));
        EXPECT_EQ(images.back().pixels, array);
        EXPECT_EQ(image.pixels, nullptr);
        EXPECT_EQ(image.width, 0);
        EXPECT_EQ(image.height, 0);
        image.Destroy();
    }
    images.erase(images.begin() + 1);
    ASSERT_EQ(images.size(), 4u);
    const int sizes[] = {1, 3, 4, 5};
    for (size_t i = 0; i < images.size(); ++i) {
        const int n = sizes[i];
        EXPECT_EQ(images[i].width, n);
        EXPECT_EQ(images[i].height, 2 * n);
        EXPECT_EQ(images[i].blend, CBlend::kAdd);
        EXPECT_EQ(images[i].GetPixel(n - 1, 2 * n - 1), CColor(n, 0, 0, 255));
    }

    // Moving onto an image that holds pixels releases them; onto itself changes nothing.
    CImage kept;
    Fill(kept);
    kept = std::move(images[0]);
    EXPECT_EQ(kept.width, 1);
    EXPECT_EQ(images[0].pixels, nullptr);
    CImage& same = kept;
    kept = std::move(same);
    EXPECT_EQ(kept.GetPixel(0, 1), CColor(1, 0, 0, 255));

    // The reason moves with the image.
    CImage failed;
    EXPECT_FALSE(failed.Create(0, 0));
    const CImage moved(std::move(failed));
    EXPECT_NE(std::strstr(moved.Error(), "size"), nullptr);
    EXPECT_STREQ(failed.Error(), "");
}

// Scoped images give their memory back: 200 of 512 × 512 (1 MiB each, every page written)
// leave the resident size about where it was. Under AddressSanitizer, which holds freed memory
// back on purpose, its leak check at the end catches an image that keeps its pixels instead.
TEST(Image, ScopedImagesReleaseTheirPixels) {
    if (kAddressSanitizer) GTEST_SKIP() << "freed memory is held in quarantine under ASan";
    const auto resident = [] {
        long size = 0, pages = 0;
        std::ifstream("/proc/self/statm") >> size >> pages;
        return pages * sysconf(_SC_PAGESIZE);
    };
    const long before = resident();
    for (int i = 0; i < 200; ++i) {
        CImage image;
        ASSERT_TRUE(image.Create(512, 512)) << image.Error();
        image.Clear(CColor(i, 1, 2, 255));
    }
    EXPECT_LT(resident() - before, 32L << 20);
}

struct GoodFile {
    const char* name;
    bool alpha;  // false: the format stores none, the image comes out opaque
};

class GoodFiles : public ::testing::TestWithParam<GoodFile> {};

TEST_P(GoodFiles, LoadGivesTheStoredPixels) {
    const GoodFile& file = GetParam();
    const auto bytes = ReadFile(kImages + file.name);
    ASSERT_FALSE(bytes.empty());
    for (const bool memory : {false, true}) {
        CImage image;
        Fill(image);
        const bool loaded = memory ? image.LoadFromMemory(bytes.data(), bytes.size())
                                   : image.Load((kImages + file.name).c_str());
        ASSERT_TRUE(loaded) << image.Error();
        EXPECT_STREQ(image.Error(), "");
        ASSERT_EQ(image.width, 3);
        ASSERT_EQ(image.height, 2);
        EXPECT_EQ(image.ClipBox().x1, 3);  // the clip is reset
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                CColor want = Expected(x, y);
                if (!file.alpha) want.a = 255;
                EXPECT_EQ(image.GetPixel(x, y).Word(), want.Word()) << x << ", " << y;
            }
        image.Destroy();
    }
}

const GoodFile kGoodFiles[] = {
    {"rgba.png", true},      {"rgb.png", false}, {"palette.png", true}, {"interlaced.png", true},
    {"ancillary.png", true}, {"rgb.bmp", false}, {"rgba.qoi", true}};

INSTANTIATE_TEST_SUITE_P(Images, GoodFiles, ::testing::ValuesIn(kGoodFiles), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (c == '.') c = '_';
    return name;
});

// The images of pixels.txt: every colour type and bit depth with and without tRNS, 16-bit
// samples, side chunks about colour (not applied), a palette with fewer alphas than colours,
// Adam7 with every pass; each with the ARGB words it must give.
struct ListedFile {
    std::string name;
    int width = 0, height = 0;
    std::vector<uint32_t> words;
};

void PrintTo(const ListedFile& file, std::ostream* out) { *out << file.name; }

std::vector<ListedFile> ReadListing() {
    std::ifstream listing(kImages + "pixels.txt");
    std::vector<ListedFile> files;
    for (std::string line; std::getline(listing, line);) {
        std::istringstream fields(line);
        ListedFile file;
        fields >> file.name >> file.width >> file.height;
        for (std::string word; fields >> word;)
            file.words.push_back(static_cast<uint32_t>(std::stoul(word, nullptr, 16)));
        files.push_back(file);
    }
    return files;
}

class ListedFiles : public ::testing::TestWithParam<ListedFile> {};

TEST_P(ListedFiles, LoadGivesTheListedPixels) {
    const ListedFile& file = GetParam();
    ASSERT_EQ(file.words.size(), static_cast<size_t>(file.width) * file.height);
    const auto bytes = ReadFile(kImages + file.name);
    for (const bool memory : {false, true}) {
        CImage image;
        Fill(image);
        ASSERT_TRUE(memory ? image.LoadFromMemory(bytes.data(), bytes.size())
                           : image.Load((kImages + file.name).c_str()))
            << image.Error();
        ASSERT_EQ(image.width, file.width);
        ASSERT_EQ(image.height, file.height);
        for (int i = 0; i < file.width * file.height; ++i)
            EXPECT_EQ(image.pixels[i].Word(), file.words[i])
                << "pixel " << i % file.width << ", " << i / file.width;
        image.Destroy();
    }
}

INSTANTIATE_TEST_SUITE_P(Images, ListedFiles, ::testing::ValuesIn(ReadListing()),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == '.' || c == '-') c = '_';
                             return name;
                         });

// A PNG large enough for many IDAT chunks, every filter type the encoder picks and image data
// past 64 KiB, in a file and back: the same pixels.
TEST(Image, LargePngLoadsBackTheSamePixels) {
    const std::string folder = Scratch("large_png");
    CImage image;
    ASSERT_TRUE(image.Create(301, 257));
    uint32_t seed = 7;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            seed = seed * 1103515245u + 12345u;
            const int noise = static_cast<int>(seed >> 24) & (y < 128 ? 255 : 3);
            image.pixels[y * image.width + x] = CColor(x + noise, y, x ^ y, (x * y + noise) & 255);
        }
    const std::string path = folder + "large.png";
    ASSERT_TRUE(image.SavePNG(path.c_str())) << image.Error();
    CImage back;
    ASSERT_TRUE(back.Load(path.c_str())) << back.Error();
    ASSERT_EQ(back.width, image.width);
    ASSERT_EQ(back.height, image.height);
    for (int i = 0; i < image.width * image.height; ++i)
        ASSERT_EQ(back.pixels[i].Word(), image.pixels[i].Word()) << "pixel " << i;
    image.Destroy();
    back.Destroy();
}

// The hostile corpus: each file's name and the keyword of its reason.
std::vector<std::pair<std::string, std::string>> HostileFiles() {
    std::ifstream reasons(kHostile + "reasons.txt");
    std::vector<std::pair<std::string, std::string>> files;
    std::string name, keyword;
    while (reasons >> name && std::getline(reasons >> std::ws, keyword))
        files.emplace_back(name, keyword);
    return files;
}

// What the process writes on standard error (file descriptor 2) between Start and Stop.
class CStderrCapture {
public:
    void Start() {
        std::fflush(stderr);
        file = std::tmpfile();
        saved = dup(2);
        ASSERT_TRUE(file && saved >= 0);
        ASSERT_GE(dup2(fileno(file), 2), 0);
    }
    std::string Stop() {
        std::fflush(stderr);
        dup2(saved, 2);
        close(saved);
        std::string text;
        std::rewind(file);
        for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
        std::fclose(file);
        return text;
    }

private:
    std::FILE* file = nullptr;
    int saved = -1;
};

// Every file of the hostile corpus, from the file and from memory: false, the reason's keyword,
// the image as it was.
TEST(Image, HostileFilesAreRefusedAndLoseNothing) {
    int files = 0;
    for (const auto& [name, keyword] : HostileFiles()) {
        SCOPED_TRACE(name);
        ++files;
        const auto bytes = ReadFile(kHostile + name);
        CImage image;
        Fill(image);
        const Snapshot before(image);
        EXPECT_FALSE(image.Load((kHostile + name).c_str()));
        EXPECT_NE(std::strstr(image.Error(), keyword.c_str()), nullptr) << image.Error();
        EXPECT_TRUE(Snapshot(image) == before);
        EXPECT_FALSE(image.LoadFromMemory(bytes.data(), bytes.size()));
        EXPECT_NE(std::strstr(image.Error(), keyword.c_str()), nullptr) << image.Error();
        EXPECT_TRUE(Snapshot(image) == before);
        image.Destroy();
    }
    EXPECT_GT(files, 0);
}

// Loading, refused or not, prints nothing: not the decoders' own complaints either (the PNG
// decoder reports damaged data and chunks on standard error, unless the loader keeps it from them).
TEST(Image, LoadingPrintsNothing) {
    std::vector<std::string> paths;
    for (const auto& file : HostileFiles()) paths.push_back(kHostile + file.first);
    for (const GoodFile& file : kGoodFiles) paths.push_back(kImages + file.name);
    for (const ListedFile& file : ReadListing()) paths.push_back(kImages + file.name);
    ASSERT_GT(paths.size(), std::size(kGoodFiles));
    CStderrCapture capture;
    capture.Start();
    for (const std::string& path : paths) {
        const auto bytes = ReadFile(path);
        CImage image;
        image.Load(path.c_str());
        image.LoadFromMemory(bytes.data(), bytes.size());
        image.Destroy();
    }
    EXPECT_EQ(capture.Stop(), "");
}

// Paths that name no file an image can be read from, each with the keyword of its reason: false,
// at once (a named pipe without a writer would block an open), the image as it was.
TEST(Image, PathsThatAreNoFilesAreRefused) {
    const std::string folder = Scratch("not_files");
    const std::string pipe = folder + "pipe", socketPath = folder + "socket";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const int unixSocket = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(unixSocket, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(bind(unixSocket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    std::filesystem::create_directory_symlink(std::filesystem::absolute(KESTROVA_TEST_DATA),
                                              folder + "link-to-folder");
    const struct {
        std::string path, keyword;
    } kCases[] = {
        {kHostile + "no-such-file.png", "cannot open"},
        {kHostile + "reasons.txt/image.png", "cannot open"},  // a file used as a folder
        {KESTROVA_TEST_DATA, std::string("not a file: ") + KESTROVA_TEST_DATA + " is a folder"},
        {kImages, "is a folder"},  // with its trailing slash
        {folder + "link-to-folder", "is a folder"},
        {pipe, "not a file: " + pipe + " is a named pipe"},
        {socketPath, "is a socket"},
        {"/dev/null", "not a file: /dev/null is a device"},
    };
    for (const auto& [path, keyword] : kCases) {
        SCOPED_TRACE(path);
        CImage image;
        Fill(image);
        const Snapshot before(image);
        EXPECT_FALSE(image.Load(path.c_str()));
        EXPECT_NE(std::strstr(image.Error(), keyword.c_str()), nullptr) << image.Error();
        EXPECT_TRUE(Snapshot(image) == before);
        image.Destroy();
    }
    close(unixSocket);
}

TEST(Image, NoNameAndNoBytes) {
    CImage image;
    Fill(image);
    const Snapshot before(image);
    EXPECT_FALSE(image.Load(nullptr));
    EXPECT_NE(std::strstr(image.Error(), "without a name"), nullptr) << image.Error();
    EXPECT_FALSE(image.LoadFromMemory(nullptr, 10));
    EXPECT_NE(std::strstr(image.Error(), "empty"), nullptr) << image.Error();
    EXPECT_FALSE(image.LoadFromMemory("x", 0));
    EXPECT_NE(std::strstr(image.Error(), "empty"), nullptr) << image.Error();
    EXPECT_TRUE(Snapshot(image) == before);
    image.Destroy();
}

// Every alpha and many colours, through a file and back.
TEST(Image, SavedFilesLoadBackTheSamePixels) {
    const std::string folder = Scratch("round_trip");
    for (const bool png : {true, false}) {
        for (const int alpha : {-1, 0}) {  // -1: every alpha 0 … 255; 0: all transparent
            CImage image;
            ASSERT_TRUE(image.Create(16, 17));
            for (int i = 0; i < 16 * 17; ++i)
                image.pixels[i] = CColor(i * 7, i * 13 + 5, 255 - i, alpha < 0 ? i & 255 : alpha);
            const std::string path = folder + (png ? "out.png" : "out.bmp");
            ASSERT_TRUE(png ? image.SavePNG(path.c_str()) : image.SaveBMP(path.c_str()))
                << image.Error();
            EXPECT_FALSE(Exists(path + ".saving"));
            CImage back;
            ASSERT_TRUE(back.Load(path.c_str())) << back.Error();
            ASSERT_EQ(back.width, 16);
            ASSERT_EQ(back.height, 17);
            for (int i = 0; i < 16 * 17; ++i)
                ASSERT_EQ(back.pixels[i].Word(), image.pixels[i].Word())
                    << (png ? "PNG" : "BMP") << " pixel " << i;
            image.Destroy();
            back.Destroy();
        }
    }
}

// A failed save leaves the file at the path as it was, and nothing beside it.
TEST(Image, FailedSavesLeaveNoFile) {
    const std::string folder = Scratch("failed_save");
    CImage image;
    ASSERT_TRUE(image.Create(4, 4));
    const std::string path = folder + "out.png";
    ASSERT_TRUE(image.SavePNG(path.c_str()));
    const auto saved = ReadFile(path);

    CImage empty;
    EXPECT_FALSE(empty.SavePNG(path.c_str()));
    EXPECT_NE(std::strstr(empty.Error(), "no pixels"), nullptr) << empty.Error();
    EXPECT_FALSE(empty.SaveBMP(path.c_str()));
    EXPECT_EQ(ReadFile(path), saved);

    EXPECT_FALSE(image.SavePNG((folder + "no/such/folder.png").c_str()));
    EXPECT_NE(std::strstr(image.Error(), "cannot save"), nullptr) << image.Error();
    EXPECT_FALSE(image.SaveBMP(nullptr));
    // The path is a folder: the complete file is written beside it, then not renamed over it.
    const std::string dir = folder + "a-folder";
    std::filesystem::create_directories(dir);
    EXPECT_FALSE(image.SaveBMP(dir.c_str()));
    EXPECT_NE(std::strstr(image.Error(), "cannot replace"), nullptr) << image.Error();
    EXPECT_FALSE(Exists(dir + ".saving"));
    EXPECT_TRUE(Exists(dir + "/."));
    image.Destroy();
}

// A QOI encoder written from the format's description: runs, index hits, small and luma
// differences, RGB and RGBA chunks, then the end marker.
std::vector<unsigned char> EncodeQoi(const std::vector<CColor>& pixels, int width, int height) {
    std::vector<unsigned char> out = {'q', 'o', 'i', 'f'};
    for (const int v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back((v >> shift) & 255);
    out.push_back(4);
    out.push_back(0);
    CColor index[64] = {};
    for (CColor& c : index) c = CColor(0, 0, 0, 0);
    CColor prev(0, 0, 0, 255);
    int run = 0;
    for (size_t i = 0; i < pixels.size(); ++i) {
        const CColor c = pixels[i];
        if (c == prev) {
            if (++run == 62 || i + 1 == pixels.size()) out.push_back(0xC0 | (run - 1)), run = 0;
            continue;
        }
        if (run > 0) out.push_back(0xC0 | (run - 1)), run = 0;
        const int hash = (c.r * 3 + c.g * 5 + c.b * 7 + c.a * 11) % 64;
        if (index[hash] == c) {
            out.push_back(hash);
        } else {
            index[hash] = c;
            const int dr = static_cast<int8_t>(c.r - prev.r),
                      dg = static_cast<int8_t>(c.g - prev.g),
                      db = static_cast<int8_t>(c.b - prev.b);
            if (c.a != prev.a) {
                out.insert(out.end(), {0xFF, c.r, c.g, c.b, c.a});
            } else if (dr >= -2 && dr <= 1 && dg >= -2 && dg <= 1 && db >= -2 && db <= 1) {
                out.push_back(0x40 | (dr + 2) << 4 | (dg + 2) << 2 | (db + 2));
            } else if (dg >= -32 && dg <= 31 && dr - dg >= -8 && dr - dg <= 7 && db - dg >= -8 &&
                       db - dg <= 7) {
                out.push_back(0x80 | (dg + 32));
                out.push_back((dr - dg + 8) << 4 | (db - dg + 8));
            } else {
                out.insert(out.end(), {0xFE, c.r, c.g, c.b});
            }
        }
        prev = c;
    }
    out.insert(out.end(), {0, 0, 0, 0, 0, 0, 0, 1});
    return out;
}

// 10 × 10 pixels whose encoding has every kind of chunk: 30 changing in steps of each kind,
// then 70 the same (a run of 62 and one of 8).
std::vector<CColor> QoiPixels() {
    std::vector<CColor> pixels;
    CColor c(0, 0, 0, 255);
    for (int i = 0; i < 30; ++i) {
        switch (i % 6) {
            case 0: break;                                                  // run
            case 1: c.r = c.r + 1, c.b = c.b - 2; break;                    // difference
            case 2: c.g = c.g + 20, c.r = c.r + 25, c.b = c.b + 13; break;  // luma
            case 3: c.r = c.r + 100, c.g = c.g - 77; break;                 // RGB
            case 4: c.a = c.a - 50; break;                                  // RGBA
            default: c = pixels[pixels.size() - 3]; break;                  // index
        }
        pixels.push_back(c);
    }
    pixels.insert(pixels.end(), 70, c);
    return pixels;
}

// 96 × 96 pixels of noise in runs of 1 … 8 and alphas of 4 kinds: a file of some 11 KiB, read
// in more than one block, with chunks across the blocks' ends.
std::vector<CColor> QoiNoise() {
    std::vector<CColor> pixels;
    uint32_t seed = 5;
    while (pixels.size() < 96 * 96) {
        seed = seed * 1103515245u + 12345u;
        const CColor c(seed >> 24, seed >> 16, seed >> 8, 85 * (seed >> 30));
        pixels.insert(pixels.end(), std::min<size_t>(1 + (seed >> 5) % 8, 96 * 96 - pixels.size()),
                      c);
    }
    return pixels;
}

TEST(Image, QoiLoadsWholeAndRefusesEveryCut) {
    const struct {
        std::vector<CColor> pixels;
        int side;
    } kCases[] = {{QoiPixels(), 10}, {QoiNoise(), 96}};
    for (const auto& [pixels, side] : kCases) {
        SCOPED_TRACE(side);
        const std::vector<unsigned char> file = EncodeQoi(pixels, side, side);
        // The small image has every chunk kind: index, difference, luma, run, RGB, RGBA.
        bool kinds[6] = {};
        for (size_t at = 14; at + 8 < file.size(); ++at) {
            const int op = file[at];
            const int kind = op == 0xFE ? 4 : op == 0xFF ? 5 : op >> 6;
            kinds[kind] = true;
            at += kind == 2 ? 1 : kind == 4 ? 3 : kind == 5 ? 4 : 0;
        }
        if (side == 10) {
            for (const bool seen : kinds) EXPECT_TRUE(seen);
        }

        CImage image;
        ASSERT_TRUE(image.LoadFromMemory(file.data(), file.size())) << image.Error();
        ASSERT_EQ(image.width, side);
        ASSERT_EQ(image.height, side);
        for (int i = 0; i < side * side; ++i)
            ASSERT_EQ(image.pixels[i].Word(), pixels[i].Word()) << i;

        Fill(image);
        const Snapshot before(image);
        for (size_t size = 1; size < file.size(); ++size) {
            EXPECT_FALSE(image.LoadFromMemory(file.data(), size)) << size;
            ASSERT_NE(std::strstr(image.Error(), "truncated"), nullptr)
                << size << ": " << image.Error();
            ASSERT_TRUE(Snapshot(image) == before) << size;
        }
        for (size_t at = file.size() - 8; at < file.size(); ++at) {
            SCOPED_TRACE(at);
            std::vector<unsigned char> damaged = file;
            damaged[at] ^= 0x10;
            EXPECT_FALSE(image.LoadFromMemory(damaged.data(), damaged.size()));
            EXPECT_NE(std::strstr(image.Error(), "corrupt QOI"), nullptr) << image.Error();
            EXPECT_TRUE(Snapshot(image) == before);
        }
        image.Destroy();
    }
}

// A 256 × 256 BMP of 16-bit pixels, pixel (x, y) the number x + 256 y: every value of every
// field. Bit fields after a 40-byte header, in a 108-byte one (with alpha), or none (5-5-5).
std::vector<unsigned char> Bmp16(int info, int compression, const uint32_t (&masks)[4]) {
    const int offset = 14 + info + (info == 40 && compression == 3 ? 12 : 0);
    const int dataSize = 256 * 256 * 2;
    std::vector<unsigned char> out;
    const auto put = [&out](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back((v >> (8 * i)) & 255);
    };
    out = {'B', 'M'};
    put(offset + dataSize, 4), put(0, 4), put(offset, 4);
    put(info, 4), put(256, 4), put(256, 4), put(1, 2), put(16, 2), put(compression, 4);
    put(dataSize, 4), put(2835, 4), put(2835, 4), put(0, 4), put(0, 4);
    if (info == 40 && compression == 3) put(masks[0], 4), put(masks[1], 4), put(masks[2], 4);
    if (info == 108) {
        for (const uint32_t mask : masks) put(mask, 4);
        put(0x73524742, 4);                 // sRGB
        out.insert(out.end(), 36 + 12, 0);  // end points, gammas
    }
    for (int y = 255; y >= 0; --y)  // bottom-up
        for (int x = 0; x < 256; ++x) put(x + 256 * y, 2);
    return out;
}

// v of an n-bit field in 8 bits, by the stated rule.
int Exact(uint32_t v, int n) {
    return static_cast<int>(std::floor(v * 255.0 / ((1 << n) - 1) + 0.5));
}

int FieldOf(uint32_t pixel, uint32_t mask, int absent) {
    if (mask == 0) return absent;
    int shift = 0;
    while (!(mask >> shift & 1)) ++shift;
    int bits = 0;
    while (mask >> (shift + bits) & 1) ++bits;
    return Exact((pixel & mask) >> shift, bits);
}

TEST(Image, SixteenBitBmpChannelsScaleExactly) {
    const struct {
        const char* name;
        int info, compression;
        uint32_t masks[4];  // red, green, blue, alpha
    } kCases[] = {
        {"5-5-5, no bit fields", 40, 0, {0x7C00, 0x03E0, 0x001F, 0}},
        {"5-5-5", 40, 3, {0x7C00, 0x03E0, 0x001F, 0}},
        {"5-6-5", 40, 3, {0xF800, 0x07E0, 0x001F, 0}},
        {"5-6-5 in a 108-byte header", 108, 3, {0xF800, 0x07E0, 0x001F, 0}},
        {"1-5-5-5", 108, 3, {0x7C00, 0x03E0, 0x001F, 0x8000}},
        {"4-4-4-4", 108, 3, {0x0F00, 0x00F0, 0x000F, 0xF000}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::vector<unsigned char> file = Bmp16(c.info, c.compression, c.masks);
        CImage image;
        ASSERT_TRUE(image.LoadFromMemory(file.data(), file.size())) << image.Error();
        ASSERT_EQ(image.width, 256);
        ASSERT_EQ(image.height, 256);
        int wrong = 0;
        for (uint32_t p = 0; p < 65536; ++p) {
            const CColor want(FieldOf(p, c.masks[0], 0), FieldOf(p, c.masks[1], 0),
                              FieldOf(p, c.masks[2], 0), FieldOf(p, c.masks[3], 255));
            if (image.pixels[p].Word() != want.Word() && ++wrong <= 3)
                ADD_FAILURE() << std::hex << "pixel value " << p << ": " << image.pixels[p].Word()
                              << ", want " << want.Word();
        }
        EXPECT_EQ(wrong, 0);
        image.Destroy();
    }
}

// A JPEG (made here with SDL_image's own writer) loads with its size and colours near the
// stored ones: the format is lossy.
TEST(Image, JpegLoads) {
    const std::string folder = Scratch("jpeg");
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    SDL_FillRect(surface, nullptr, 0xFF3080C0u);
    const std::string path = folder + "out.jpg";
    ASSERT_EQ(IMG_SaveJPG(surface, path.c_str(), 95), 0) << SDL_GetError();
    SDL_FreeSurface(surface);
    CImage image;
    ASSERT_TRUE(image.Load(path.c_str())) << image.Error();
    EXPECT_EQ(image.width, 16);
    EXPECT_EQ(image.height, 8);
    const CColor c = image.GetPixel(5, 5);
    EXPECT_NEAR(c.r, 0x30, 4);
    EXPECT_NEAR(c.g, 0x80, 4);
    EXPECT_NEAR(c.b, 0xC0, 4);
    EXPECT_EQ(c.a, 255);
    std::remove(path.c_str());
    image.Destroy();
}

// JPEGs written here by TurboJPEG's own compressor, 37 × 29 (no side a whole number of
// blocks) of noise and ramps, each held to TurboJPEG's own decode of the same bytes.
constexpr int kJpegWidth = 37, kJpegHeight = 29;

// The source pixels: 3 bytes R, G, B, or 4 bytes C, M, Y, K (as stored: Adobe's inverted form)
// whose first rows are the 50 % grey 255, 255, 255, 128.
std::vector<unsigned char> JpegSource(int channels) {
    std::vector<unsigned char> pixels;
    uint32_t seed = 11;
    for (int y = 0; y < kJpegHeight; ++y)
        for (int x = 0; x < kJpegWidth; ++x) {
            seed = seed * 1103515245u + 12345u;
            const int noise = static_cast<int>(seed >> 27);
            const unsigned char values[4] = {
                static_cast<unsigned char>(7 * x + noise), static_cast<unsigned char>(9 * y),
                static_cast<unsigned char>(255 - 5 * x - 3 * y), static_cast<unsigned char>(x * y)};
            for (int c = 0; c < channels; ++c)
                pixels.push_back(channels == 4 && y < 4 ? (c == 3 ? 128 : 255) : values[c]);
        }
    return pixels;
}

// Whether a marker (0xFF, then marker) is anywhere in the file.
bool HasMarker(const std::vector<unsigned char>& file, unsigned char marker) {
    for (size_t i = 0; i + 1 < file.size(); ++i)
        if (file[i] == 0xFF && file[i + 1] == marker) return true;
    return false;
}

struct JpegCase {
    const char* name;
    int subsampling;
    int flags;             // TurboJPEG's compressor flags
    const char* setting;   // an environment variable TurboJPEG's compressor reads, or null
    const char* value;     // its value
    bool cmyk;             // written from C, M, Y, K bytes (which TurboJPEG writes as YCCK)
    bool adobeCmyk;        // then made plain CMYK: its Adobe marker's transform set to 0
    int colourSpace;       // what TurboJPEG's header reader must then see
    unsigned char marker;  // a marker the file must hold (its frame kind, restarts), or 0
};

const JpegCase kJpegCases[] = {
    {"grey", TJSAMP_GRAY, 0, nullptr, nullptr, false, false, TJCS_GRAY, 0xC0},
    {"4:2:0", TJSAMP_420, 0, nullptr, nullptr, false, false, TJCS_YCbCr, 0xC0},
    {"4:2:2", TJSAMP_422, 0, nullptr, nullptr, false, false, TJCS_YCbCr, 0xC0},
    {"4:4:4", TJSAMP_444, 0, nullptr, nullptr, false, false, TJCS_YCbCr, 0xC0},
    {"progressive", TJSAMP_420, TJFLAG_PROGRESSIVE, nullptr, nullptr, false, false, TJCS_YCbCr,
     0xC2},
    {"restart markers", TJSAMP_420, 0, "TJ_RESTART", "2B", false, false, TJCS_YCbCr, 0xD0},
    {"arithmetic", TJSAMP_444, 0, "TJ_ARITHMETIC", "1", false, false, TJCS_YCbCr, 0xC9},
    {"YCCK", TJSAMP_420, 0, nullptr, nullptr, true, false, TJCS_YCCK, 0xEE},
    {"CMYK", TJSAMP_444, 0, nullptr, nullptr, true, true, TJCS_CMYK, 0xEE},
    {"progressive YCCK", TJSAMP_444, TJFLAG_PROGRESSIVE, nullptr, nullptr, true, false, TJCS_YCCK,
     0xC2},
};

std::vector<unsigned char> CompressJpeg(const JpegCase& c) {
    const std::vector<unsigned char> source = JpegSource(c.cmyk ? 4 : 3);
    if (c.setting) setenv(c.setting, c.value, 1);
    tjhandle compressor = tjInitCompress();
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    const int status =
        tjCompress2(compressor, source.data(), kJpegWidth, 0, kJpegHeight,
                    c.cmyk ? TJPF_CMYK : TJPF_RGB, &bytes, &size, c.subsampling, 90, c.flags);
    if (c.setting) unsetenv(c.setting);
    std::vector<unsigned char> file;
    if (status == 0) file.assign(bytes, bytes + size);
    tjFree(bytes);
    tjDestroy(compressor);
    if (c.adobeCmyk)
        for (size_t i = 0; i + 12 < file.size(); ++i)
            if (std::memcmp(&file[i], "Adobe", 5) == 0) {
                file[i + 11] = 0;  // "Adobe", version, two flag words, then the transform
                break;
            }
    return file;
}

// A stored C, M, Y or K sample times K / 255, to the nearest integer.
int TimesK(int v, int k) { return static_cast<int>(std::floor(v * k / 255.0 + 0.5)); }

// TurboJPEG's own decode of the file at its own size, as opaque colours: R, G, B, or stored
// C, M, Y, K each turned into R, G, B by the CMYK rule. Empty when TurboJPEG refuses it.
std::vector<CColor> TurboJpegColours(const std::vector<unsigned char>& file, int& width,
                                     int& height) {
    std::vector<CColor> colours;
    tjhandle decoder = tjInitDecompress();
    int subsampling = 0, space = 0;
    if (tjDecompressHeader3(decoder, file.data(), file.size(), &width, &height, &subsampling,
                            &space) == 0) {
        const bool cmyk = space == TJCS_CMYK || space == TJCS_YCCK;
        const int channels = cmyk ? 4 : 3;
        std::vector<unsigned char> out(static_cast<size_t>(width) * height * channels);
        if (tjDecompress2(decoder, file.data(), file.size(), out.data(), 0, 0, 0,
                          cmyk ? TJPF_CMYK : TJPF_RGB, 0) == 0)
            for (size_t i = 0; i < out.size(); i += channels) {
                const unsigned char* p = &out[i];
                colours.push_back(
                    cmyk ? CColor(TimesK(p[0], p[3]), TimesK(p[1], p[3]), TimesK(p[2], p[3]), 255)
                         : CColor(p[0], p[1], p[2], 255));
            }
    }
    tjDestroy(decoder);
    return colours;
}

TEST(Image, JpegLoadsAsTurboJpegDecodesIt) {
    for (const JpegCase& c : kJpegCases) {
        SCOPED_TRACE(c.name);
        const std::vector<unsigned char> file = CompressJpeg(c);
        ASSERT_FALSE(file.empty());
        EXPECT_TRUE(HasMarker(file, c.marker));
        tjhandle decoder = tjInitDecompress();
        int w = 0, h = 0, subsampling = 0, space = -1;
        EXPECT_EQ(
            tjDecompressHeader3(decoder, file.data(), file.size(), &w, &h, &subsampling, &space),
            0);
        tjDestroy(decoder);
        EXPECT_EQ(space, c.colourSpace);

        const std::vector<CColor> want = TurboJpegColours(file, w, h);
        ASSERT_EQ(want.size(), static_cast<size_t>(kJpegWidth) * kJpegHeight);
        CImage image;
        Fill(image);
        ASSERT_TRUE(image.LoadFromMemory(file.data(), file.size())) << image.Error();
        EXPECT_STREQ(image.Error(), "");
        ASSERT_EQ(image.width, kJpegWidth);
        ASSERT_EQ(image.height, kJpegHeight);
        EXPECT_EQ(image.ClipBox().x1, kJpegWidth);
        int wrong = 0;
        for (size_t i = 0; i < want.size(); ++i)
            if (image.pixels[i].Word() != want[i].Word() && ++wrong <= 3)
                ADD_FAILURE() << std::hex << "pixel " << std::dec << i << ": "
                              << image.pixels[i].Word() << ", want " << want[i].Word();
        EXPECT_EQ(wrong, 0);
        if (c.cmyk && !c.adobeCmyk) {
            // The first rows were the 50 % grey: grey and opaque, not white with K as alpha.
            // (The plain CMYK file holds the YCCK file's Y, Cb and Cr as its C, M and Y.)
            const CColor grey = image.GetPixel(20, 1);
            EXPECT_NEAR(grey.r, 128, 3);
            EXPECT_NEAR(grey.g, 128, 3);
            EXPECT_NEAR(grey.b, 128, 3);
        }
        image.Destroy();
    }
}

// Cut at every byte: refused, the image as it was, nothing printed. Every cut reads as
// truncated, none as damage: wherever the bytes end (in a marker segment, in the image data, a
// progressive file between its scans, before or inside the end marker), the decoder runs out
// of data before it finds anything wrong with it.
TEST(Image, JpegCutAnywhereIsTruncated) {
    for (const JpegCase& c : {kJpegCases[1], kJpegCases[4], kJpegCases[7]}) {
        SCOPED_TRACE(c.name);
        const std::vector<unsigned char> file = CompressJpeg(c);
        ASSERT_GT(file.size(), 100u);
        CImage image;
        Fill(image);
        const Snapshot before(image);
        CStderrCapture capture;
        capture.Start();
        for (size_t size = 1; size < file.size(); ++size) {
            EXPECT_FALSE(image.LoadFromMemory(file.data(), size)) << size;
            ASSERT_NE(std::strstr(image.Error(), size < 4 ? "truncated" : "truncated JPEG"),
                      nullptr)
                << size << ": " << image.Error();
            ASSERT_TRUE(Snapshot(image) == before) << size;
        }
        EXPECT_EQ(capture.Stop(), "");
        // The whole file without its end marker, 0xFF 0xD9.
        EXPECT_FALSE(image.LoadFromMemory(file.data(), file.size() - 2));
        EXPECT_STREQ(image.Error(),
                     "truncated JPEG: cannot decode the image: Premature end of JPEG file");
        image.Destroy();
    }
}

// Damaged image data that the decoder can see: refused as corrupt, the image as it was,
// nothing printed. A JPEG carries no checksum, so a byte of the data changed to another value
// may decode as other, valid data; what cannot pass is a marker where none may be. Every byte
// of the image data of a baseline file made 0xFF (a marker, unless the next byte is 0x00, a
// stuffed 0xFF, or 0xFF, a fill byte), and a restart marker of the wrong number.
TEST(Image, JpegWithDamagedDataIsCorrupt) {
    CImage image;
    Fill(image);
    const Snapshot before(image);
    CStderrCapture capture;
    capture.Start();
    const std::vector<unsigned char> file = CompressJpeg(kJpegCases[1]);
    size_t data = 0;
    for (size_t i = 0; i + 3 < file.size() && data == 0; ++i)
        if (file[i] == 0xFF && file[i + 1] == 0xDA) data = i + 2 + (file[i + 2] << 8 | file[i + 3]);
    ASSERT_GT(data, 0u);
    int damaged = 0;
    for (size_t at = data; at + 2 < file.size(); ++at) {
        if (file[at] == 0xFF || file[at + 1] == 0x00 || file[at + 1] == 0xFF) continue;
        std::vector<unsigned char> copy = file;
        copy[at] = 0xFF;
        ++damaged;
        EXPECT_FALSE(image.LoadFromMemory(copy.data(), copy.size())) << at;
        ASSERT_NE(std::strstr(image.Error(), "corrupt JPEG"), nullptr)
            << at << ": " << image.Error();
        ASSERT_TRUE(Snapshot(image) == before);
    }
    EXPECT_GT(damaged, 300);

    std::vector<unsigned char> restarts = CompressJpeg(kJpegCases[5]);
    size_t marker = data;
    while (marker + 1 < restarts.size() &&
           !(restarts[marker] == 0xFF && restarts[marker + 1] == 0xD0))
        ++marker;
    ASSERT_LT(marker + 1, restarts.size());
    restarts[marker + 1] = 0xD3;
    EXPECT_FALSE(image.LoadFromMemory(restarts.data(), restarts.size()));
    EXPECT_NE(std::strstr(image.Error(), "corrupt JPEG"), nullptr) << image.Error();
    EXPECT_TRUE(Snapshot(image) == before);
    EXPECT_EQ(capture.Stop(), "");
    image.Destroy();
}

}  // namespace
