#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "reference_line.h"

// A frame the interposer dumped (SHIM_DUMP): the uploaded ARGB8888 array as 0xAARRGGBB words,
// decoded from its bytes in memory order blue, green, red, alpha. Empty when there is no
// dump; a trailing partial word is dropped.
inline std::vector<uint32_t> ReadFrameDump(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<uint32_t> words(bytes.size() / 4);
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = uint32_t{bytes[4 * i]} | uint32_t{bytes[4 * i + 1]} << 8 |
                   uint32_t{bytes[4 * i + 2]} << 16 | uint32_t{bytes[4 * i + 3]} << 24;
    return words;
}

// The pixels of the demo's triangle outline, its three edges with their end points: 140.
inline std::set<Pixel> DemoTrianglePixels() {
    std::set<Pixel> edges;
    for (const auto& line : {ReferenceLine(300, 260, 300, 220), ReferenceLine(300, 220, 350, 260),
                             ReferenceLine(350, 260, 300, 260)})
        edges.insert(line.begin(), line.end());
    return edges;
}
