#pragma once

#include <SDL.h>

#include <cstdint>

#include <kestrova/platform/result.h>
#include <kestrova/raster/color.h>

// The size of a QOI file's header: "qoif", width, height, channels, colour space.
inline constexpr int kQoiHeaderSize = 14;

// Decodes a QOI file's chunks from just after its header (the stream's offset is set there
// first, and left anywhere) into pixels, an array of count colours, in one walk that checks them
// as it goes: they must give exactly count pixels and be followed at once by the end marker,
// seven 0x00 bytes and a 0x01; bytes after the marker are passed over. Every chunk gives its
// pixel as the format defines it, from (0, 0, 0, 255) and an index of 64 transparent blacks, and
// puts it in the index (a run and an index hit too); the header's channels and colour space
// change no pixel. A failure "truncated QOI ..." when the bytes end before the last pixel or
// inside the marker, "corrupt QOI ..." when a run goes past the last pixel or the marker is not
// there; the array is then partly written.
CResult DecodeQoi(SDL_RWops* stream, int64_t count, CColor* pixels);
