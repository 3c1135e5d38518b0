#pragma once

#include <kestrova/raster/color.h>

// Named colours: the sixteen basic colours of CSS (those of HTML 4) with CSS's values, and
// CSS's magenta, cyan, orange and transparent. All are opaque (alpha 255) but kTransparent,
// which is the all-zero word, CSS's rgba(0, 0, 0, 0). Another alpha: kRed.WithAlpha(128).
// This header stands apart from color.h so that a program's own constants of these names
// stay its own unless it includes it.

constexpr CColor kBlack{0x00, 0x00, 0x00};
constexpr CColor kSilver{0xC0, 0xC0, 0xC0};
constexpr CColor kGray{0x80, 0x80, 0x80};
constexpr CColor kWhite{0xFF, 0xFF, 0xFF};
constexpr CColor kMaroon{0x80, 0x00, 0x00};
constexpr CColor kRed{0xFF, 0x00, 0x00};
constexpr CColor kPurple{0x80, 0x00, 0x80};
constexpr CColor kFuchsia{0xFF, 0x00, 0xFF};
constexpr CColor kGreen{0x00, 0x80, 0x00};
constexpr CColor kLime{0x00, 0xFF, 0x00};
constexpr CColor kOlive{0x80, 0x80, 0x00};
constexpr CColor kYellow{0xFF, 0xFF, 0x00};
constexpr CColor kNavy{0x00, 0x00, 0x80};
constexpr CColor kBlue{0x00, 0x00, 0xFF};
constexpr CColor kTeal{0x00, 0x80, 0x80};
constexpr CColor kAqua{0x00, 0xFF, 0xFF};
// CSS's other names of fuchsia and aqua.
constexpr CColor kMagenta = kFuchsia;
constexpr CColor kCyan = kAqua;
constexpr CColor kOrange{0xFF, 0xA5, 0x00};
constexpr CColor kTransparent{0, 0, 0, 0};
