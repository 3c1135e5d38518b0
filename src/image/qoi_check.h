#pragma once

#include <SDL.h>

#include <cstdint>

#include <kestrova/platform/result.h>

// The size of a QOI file's header: "qoif", width, height, channels, colour space.
inline constexpr int kQoiHeaderSize = 14;

// Walks a QOI file's chunks from just after its header (the stream's offset is set there first,
// and left anywhere) without decoding them: they must give exactly pixels pixels and be followed
// at once by the end marker, seven 0x00 bytes and a 0x01; bytes after the marker are passed over.
// A failure "truncated QOI ..." when the bytes end before the last pixel or inside the marker,
// "corrupt QOI ..." when a run goes past the last pixel or the marker is not there.
CResult CheckQoiData(SDL_RWops* stream, int64_t pixels);
