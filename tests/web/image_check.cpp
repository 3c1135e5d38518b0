// The image loader's answer for every file of some folders, one line a file, so that the
// browser test (web_test.js) can hold the page's answers to the native build's:
//
//   kestrova_image_check FOLDER...
//
// Each folder's files in name order (by their bytes), each loaded through CImage::Load on its
// own image, printed as "<folder>/<file> <w>x<h> <hash>", the hash the 64-bit FNV-1a of the
// pixel words, each as its four bytes least significant first (16 hexadecimal digits), or as
// "<folder>/<file> refused: <reason>"; <folder> is the folder's last name, so a folder gives the
// same lines wherever it lies. Then "done N", N the files of every folder. Subfolders are passed
// over. In the browser the page's arguments name the folders packed with it.
//
// Exit status 0 when every folder was read (a refused file is an answer, not a failure); 1 when
// a folder cannot be read (said on standard error); 2 without a folder.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <kestrova/image/image.h>

#include "fnv1a.h"

namespace {

namespace fs = std::filesystem;

// The files of folder (not its subfolders), sorted by name; false when it cannot be read.
bool FilesOf(const fs::path& folder, std::vector<std::string>& names) {
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        std::error_code kind;
        if (!entry->is_directory(kind)) names.push_back(entry->path().filename().string());
    }
    if (error) {
        std::fprintf(stderr, "cannot read the folder %s: %s\n", folder.string().c_str(),
                     error.message().c_str());
        return false;
    }
    std::sort(names.begin(), names.end());
    return true;
}

// The folder's last name: "images" for "tests/data/images" and "tests/data/images/".
std::string LastName(const fs::path& folder) {
    const fs::path normal = folder.lexically_normal();
    return (normal.has_filename() ? normal : normal.parent_path()).filename().string();
}

uint64_t PixelHash(const CImage& image) {
    uint64_t hash = fnv1a::kEmpty;
    const int64_t count = int64_t{image.width} * image.height;
    for (int64_t i = 0; i < count; ++i) hash = fnv1a::Word(hash, image.pixels[i].Word());
    return hash;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER...\n", argv[0]);
        return 2;
    }
    long files = 0;
    for (int i = 1; i < argc; ++i) {
        const fs::path folder = argv[i];
        std::vector<std::string> names;
        if (!FilesOf(folder, names)) return 1;
        const std::string prefix = LastName(folder);
        for (const std::string& name : names) {
            CImage image;
            const std::string path = (folder / name).string();
            if (image.Load(path.c_str())) {
                std::printf("%s/%s %dx%d %016llx\n", prefix.c_str(), name.c_str(), image.width,
                            image.height, static_cast<unsigned long long>(PixelHash(image)));
            } else {
                std::printf("%s/%s refused: %s\n", prefix.c_str(), name.c_str(), image.Error());
            }
            ++files;
        }
    }
    std::printf("done %ld\n", files);
    return 0;
}
