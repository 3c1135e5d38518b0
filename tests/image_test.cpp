#include <gtest/gtest.h>

#include <SDL_image.h>
#include <turbojpeg.h>

#include <algorithm>
#include <array>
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

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <kestrova/image/image.h>

#include "large_images.h"
#include "qoi_encoder.h"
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

TEST(Image, QoiLoadsWholeAndRefusesEveryCut) {
    const struct {
        std::vector<CColor> pixels;
        int side;
    } kCases[] = {{qoi_encoder::EveryChunk(), 10}, {qoi_encoder::Noise(), 96}};
    for (const auto& [pixels, side] : kCases) {
        SCOPED_TRACE(side);
        const std::vector<unsigned char> file = qoi_encoder::Encode(pixels, side, side);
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

// Each chunk by the format's rule, in the cases the encoder never writes: the index starts as 64
// transparent blacks and takes the pixel of every chunk, a run's among them; differences wrap
// around modulo 256; an RGB chunk keeps the alpha before it; a run may be 62 long. The header's
// channels and colour space change no pixel: a file that says 3 channels keeps its alphas.
TEST(Image, QoiChunksGiveThePixelsOfTheirRule) {
    const CColor kStart(0, 0, 0, 255);
    const struct {
        const char* name;
        std::vector<unsigned char> chunks;
        std::vector<CColor> pixels;
    } kCases[] = {
        {"an index hit before a chunk put a pixel there", {0x35}, {CColor(0, 0, 0, 0)}},
        {"a run first puts its pixel in the index", {0xC0, 0x35}, {kStart, kStart}},
        {"small differences wrap",
         {0x40, 0x7F, 0x7F},
         {CColor(254, 254, 254, 255), CColor(255, 255, 255, 255), kStart}},
        {"luma differences wrap",
         {0x80, 0x00, 0xBF, 0xFF, 0xBF, 0xFF},
         {CColor(216, 224, 216, 255), CColor(254, 255, 254, 255), CColor(36, 30, 36, 255)}},
        {"RGB keeps the alpha",
         {0xFF, 1, 2, 3, 4, 0xFE, 5, 6, 7, 14},
         {CColor(1, 2, 3, 4), CColor(5, 6, 7, 4), CColor(1, 2, 3, 4)}},
        {"the longest run", {0xFE, 1, 2, 3, 0xFD}, std::vector<CColor>(63, CColor(1, 2, 3))},
    };
    for (const auto& [name, chunks, pixels] : kCases) {
        for (const auto& [channels, colourSpace] : {std::pair{4, 0}, {3, 0}, {4, 1}, {3, 1}}) {
            SCOPED_TRACE(std::string(name) + ", channels " + std::to_string(channels) +
                         ", colour space " + std::to_string(colourSpace));
            std::vector<unsigned char> file =
                qoi_encoder::Header(static_cast<int>(pixels.size()), 1, channels, colourSpace);
            file.insert(file.end(), chunks.begin(), chunks.end());
            file.insert(file.end(), qoi_encoder::kEnd, qoi_encoder::kEnd + 8);
            CImage image;
            ASSERT_TRUE(image.LoadFromMemory(file.data(), file.size())) << image.Error();
            ASSERT_EQ(image.width, static_cast<int>(pixels.size()));
            for (size_t i = 0; i < pixels.size(); ++i)
                EXPECT_EQ(image.pixels[i].Word(), pixels[i].Word()) << i;
            image.Destroy();
        }
    }
}

// Writes the large PNG, RGBA, row by row (it is never whole in memory): filter type None, zlib at
// level 1, an IDAT chunk for each MiB of compressed data.
bool WriteLargePng(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const auto chunk = [file](const char* type, const unsigned char* data, uint32_t length) {
        unsigned char head[8] = {
            static_cast<unsigned char>(length >> 24), static_cast<unsigned char>(length >> 16),
            static_cast<unsigned char>(length >> 8), static_cast<unsigned char>(length)};
        std::memcpy(head + 4, type, 4);
        const uint32_t crc = static_cast<uint32_t>(crc32(crc32(0, head + 4, 4), data, length));
        const unsigned char tail[4] = {
            static_cast<unsigned char>(crc >> 24), static_cast<unsigned char>(crc >> 16),
            static_cast<unsigned char>(crc >> 8), static_cast<unsigned char>(crc)};
        std::fwrite(head, 1, 8, file);
        std::fwrite(data, 1, length, file);
        std::fwrite(tail, 1, 4, file);
    };
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    static constexpr unsigned char kHeader[13] = {
        0, 0, large_images::kSide >> 8, 0, 0, 0, large_images::kSide >> 8, 0, 8, 6, 0, 0, 0};
    std::fwrite(kSignature, 1, 8, file);
    chunk("IHDR", kHeader, 13);
    z_stream stream{};
    bool good = deflateInit(&stream, 1) == Z_OK;
    std::vector<unsigned char> row(1 + 4 * large_images::kSide), out(1 << 20);
    for (int y = 0; good && y < large_images::kSide; ++y) {
        for (int x = 0; x < large_images::kSide; ++x) {
            const CColor c = large_images::PngPixel(x, y);
            std::memcpy(&row[1 + 4 * x], std::array<unsigned char, 4>{c.r, c.g, c.b, c.a}.data(),
                        4);
        }
        stream.next_in = row.data();
        stream.avail_in = static_cast<uInt>(row.size());
        const int flush = y + 1 == large_images::kSide ? Z_FINISH : Z_NO_FLUSH;
        for (int status = Z_OK;
             good && (stream.avail_in > 0 || (flush && status != Z_STREAM_END));) {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            status = deflate(&stream, flush);
            good = status == Z_OK || status == Z_STREAM_END || status == Z_BUF_ERROR;
            if (stream.avail_out < out.size())
                chunk("IDAT", out.data(), static_cast<uint32_t>(out.size() - stream.avail_out));
        }
    }
    deflateEnd(&stream);
    chunk("IEND", kHeader, 0);
    return std::fclose(file) == 0 && good;
}

// What image_load_app said after loading one file with its address space limited.
struct CLimitedLoad {
    bool ended = false;  // by itself, status 0, with its line
    bool loaded = false;
    bool exact = false;      // loaded: the size and every pixel as the pattern
    bool untouched = false;  // refused: the image as empty as before
    std::string reason;      // refused: the reason
    long before = 0;         // its resident size just before the load, KiB
    long peak = 0;           // its peak resident size (wait4's), KiB
};

// Runs image_load_app on path, whose pixels are the pattern named pixels, allowed room KiB of
// address space beyond what it has mapped.
CLimitedLoad LoadLimited(const std::string& path, const char* pixels, rlim_t room) {
    CLimitedLoad result;
    int ends[2];
    if (pipe(ends) != 0) return result;
    const std::string kib = std::to_string(room);
    const pid_t child = fork();
    if (child == 0) {
        dup2(ends[1], 1);
        close(ends[0]);
        close(ends[1]);
        execl(IMAGE_LOAD_APP, IMAGE_LOAD_APP, path.c_str(), pixels, kib.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ends[1]);
    std::string line;
    char buffer[256];
    for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;) line.append(buffer, got);
    close(ends[0]);
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return result;
    std::istringstream words(line);
    std::string outcome, state;
    words >> outcome >> state >> result.before;
    std::getline(words >> std::ws, result.reason);
    result.loaded = outcome == "loaded";
    result.exact = state == "exact";
    result.untouched = state == "untouched";
    result.peak = usage.ru_maxrss;
    result.ended = result.before > 0 && (result.loaded || outcome == "refused");
    return result;
}

// An image costs one copy of its pixels: an 8192 × 8192 PNG or QOI (256 MiB of colours) loads,
// exactly, in a process allowed 300 MiB of address space beyond what it has mapped, and its
// resident size grows by at most 300 MiB; without room for the pixels it is refused. From room
// for the pixels alone upwards, in steps of 16 KiB, each load is a refusal with its reason and
// the image left empty, never the end of the process, until one loads: within 1 MiB, all the
// decoder's own buffers take. AddressSanitizer reserves address space beyond any such limit:
// not under it.
TEST(Image, LargeImagesLoadInOneCopyAndWantOfMemoryIsARefusal) {
    if (kAddressSanitizer) GTEST_SKIP() << "an address space limit does not work under ASan";
    const std::string folder = Scratch("one_copy");
    const std::string png = folder + "large.png", qoi = folder + "large.qoi";
    ASSERT_TRUE(WriteLargePng(png));
    {
        const std::vector<unsigned char> bytes =
            qoi_encoder::Encode(large_images::kSide, large_images::kSide, [](int64_t i) {
                return large_images::QoiPixel(static_cast<int>(i % large_images::kSide),
                                              static_cast<int>(i / large_images::kSide));
            });
        std::ofstream out(qoi, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good());
    }
    constexpr rlim_t kMiB = 1024;  // of KiB
    const auto refused = [](const CLimitedLoad& load) {
        ASSERT_TRUE(load.ended) << "image_load_app did not end by itself";
        EXPECT_FALSE(load.loaded);
        EXPECT_NE(load.reason.find("out of memory"), std::string::npos) << load.reason;
        EXPECT_TRUE(load.untouched);
    };
    for (const auto& [path, pixels] : {std::pair{png, "png"}, {qoi, "qoi"}}) {
        SCOPED_TRACE(pixels);
        const CLimitedLoad load = LoadLimited(path, pixels, 300 * kMiB);
        ASSERT_TRUE(load.ended);
        ASSERT_TRUE(load.loaded) << load.reason;
        EXPECT_TRUE(load.exact);
        EXPECT_LE(load.peak - load.before, 300 * 1024)
            << "resident " << load.before << " KiB before the load, at most " << load.peak;
        refused(LoadLimited(path, pixels, 200 * kMiB));
        for (rlim_t room = 256 * kMiB;; room += 16) {
            SCOPED_TRACE(std::to_string(room) + " KiB of room");
            const CLimitedLoad tight = LoadLimited(path, pixels, room);
            if (tight.loaded) {
                EXPECT_TRUE(tight.exact);
                break;
            }
            refused(tight);
            ASSERT_LT(room, 257 * kMiB);
        }
    }
    std::filesystem::remove_all(folder);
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
