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
