#pragma once

// Where the lines of wrapped text sit in their width (CSurface::DrawText, CFont::Draw): flush
// left, centred (an odd leftover pixel goes to the right of the line), or flush right.
enum class CAlign { kLeft, kCentre, kRight };
