#pragma once

// Which points a self-overlapping polygon covers: an odd number of crossings (kEvenOdd), or a
// non-zero sum of signed crossings (kNonZero).
enum class CFillRule { kEvenOdd, kNonZero };
