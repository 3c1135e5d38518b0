#pragma once

// The public conformance suites scripts/suites.sh fetches from Debian's source packages into
// build/suites (KESTROVA_SUITES). A test of a suite that is not there is skipped, saying so.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <kestrova/image/image.h>

// The folder of a suite's part ("libspng", "tests/images"), or "" when it was not fetched.
inline std::string SuiteFolder(const char* package, const char* part) {
    const std::filesystem::path root = std::filesystem::path(KESTROVA_SUITES) / package;
    std::error_code error;
    if (!std::filesystem::exists(root / ".fetched", error)) return "";
    const std::filesystem::path folder = root / part;
    return std::filesystem::is_directory(folder, error) ? folder.string() : "";
}

// What a skipped test says.
inline std::string SuiteMissing(const char* package) {
    return std::string("conformance suite ") + package + " not in " + KESTROVA_SUITES +
           ": scripts/suites.sh fetches it from Debian's source packages (./test.sh runs it)";
}

// The names of the regular files in folder ending in extension, sorted.
inline std::vector<std::string> SuiteFiles(const std::string& folder,
                                           const std::string& extension) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.size() > extension.size() &&
            name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The bytes of the file at path; empty when it cannot be read.
inline std::vector<unsigned char> SuiteBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A reference decoder of a suite's files: the file's colours, row-major, and its size; false
// when it refuses the file.
using CSuiteDecode = bool (*)(const std::vector<unsigned char>& file, int& width, int& height,
                              std::vector<CColor>& colours);

// How many of image's pixels differ from colours (as many, row-major); the first three are
// named as failures.
inline int Differences(const CImage& image, const std::vector<CColor>& colours) {
    int wrong = 0;
    for (size_t i = 0; i < colours.size(); ++i)
        if (image.pixels[i] != colours[i] && wrong++ < 3)
            ADD_FAILURE() << "pixel (" << i % size_t(image.width) << ", " << i / size_t(image.width)
                          << ")";
    return wrong;
}

// Holds the suite file at path to its outcome: with a refusal, refused with a reason starting
// with it, the reference refusing the file too; else loaded with exactly the colours the
// reference decodes.
inline void CheckSuiteFile(const std::string& path, const char* refusal, CSuiteDecode decode) {
    const std::vector<unsigned char> file = SuiteBytes(path);
    CImage image;
    const bool loaded = image.LoadFromMemory(file.data(), file.size());
    int width = 0, height = 0;
    std::vector<CColor> colours;
    const bool reference = decode(file, width, height, colours);
    if (refusal) {
        EXPECT_FALSE(loaded);
        EXPECT_EQ(std::string(image.Error()).rfind(refusal, 0), 0u) << image.Error();
        EXPECT_FALSE(reference) << "the reference decoder takes it";
        return;
    }
    ASSERT_TRUE(loaded) << image.Error();
    ASSERT_TRUE(reference) << "the reference decoder refuses it";
    ASSERT_EQ(image.width, width);
    ASSERT_EQ(image.height, height);
    EXPECT_EQ(Differences(image, colours), 0);
}
