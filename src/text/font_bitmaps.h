#pragma once

#include <string>

// Why the glyph bitmaps of the font file at path could not be drawn by SDL_ttf, which copies
// each glyph's bitmap row by row; "" when they can. FreeType reads some bitmap fonts (a BDF
// glyph with a box and no BITMAP rows) into glyphs of a size but no pixels: every glyph of
// every fixed size of a font without outlines is loaded and looked at, so the cost follows its
// glyphs; a font with outlines, which FreeType draws itself, and a file FreeType does not read
// (for SDL_ttf to refuse) give "". Reads the file, changes nothing.
std::string BrokenGlyphBitmaps(const char* path);
