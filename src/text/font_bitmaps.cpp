/*
 * Loads the glyphs of a font's first face through FreeType, size by size, and compares each
 * bitmap's row step with the bytes its width needs. The first mismatch becomes the returned reason
 * and ends both loops. A library that does not start, or a file, size or glyph that does not load,
 * adds no reason.
 */
#include "text/font_bitmaps.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>

namespace {

// The bytes one row of a bitmap of width pixels takes in its pixel mode.
long RowBytes(const FT_Bitmap& bitmap) {
    const long w = static_cast<long>(bitmap.width);
    // Packed modes round up to whole bytes: a 9-pixel mono row takes (9 + 7) / 8 = 2.
    switch (bitmap.pixel_mode) {
        case FT_PIXEL_MODE_MONO: return (w + 7) / 8;
        case FT_PIXEL_MODE_GRAY2: return (w + 3) / 4;
        case FT_PIXEL_MODE_GRAY4: return (w + 1) / 2;
        case FT_PIXEL_MODE_BGRA: return w * 4;
        default: return w;
    }
}

}  // namespace

std::string BrokenGlyphBitmaps(const char* path) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return std::string();
    FT_Face face = nullptr;
    std::string reason;
    if (FT_New_Face(library, path, 0, &face) == 0) {
        for (int size = 0; reason.empty() && !FT_IS_SCALABLE(face) && size < face->num_fixed_sizes;
             ++size) {
            if (FT_Select_Size(face, size) != 0) continue;
            for (FT_Long index = 0; reason.empty() && index < face->num_glyphs; ++index) {
                if (FT_Load_Glyph(face, static_cast<FT_UInt>(index), FT_LOAD_DEFAULT) != 0)
                    continue;  // SDL_ttf fails on it as FreeType does, and says so
                // The next load overwrites this slot, so the bitmap must be examined before the
                // loop goes on.
                const FT_GlyphSlot glyph = face->glyph;
                const FT_Bitmap& bitmap = glyph->bitmap;
                if (glyph->format != FT_GLYPH_FORMAT_BITMAP || bitmap.rows == 0 ||
                    bitmap.width == 0)
                    continue;
                // FreeType gives a negative pitch to rows stored bottom up, so only its magnitude
                // is compared.
                if (!bitmap.buffer || std::labs(static_cast<long>(bitmap.pitch)) < RowBytes(bitmap))
                    reason = "glyph " + std::to_string(index) + " of its " +
                             std::to_string(face->available_sizes[size].height) +
                             "-pixel size has a " + std::to_string(bitmap.width) + " x " +
                             std::to_string(bitmap.rows) + " box but no pixels";
            }
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return reason;
}
