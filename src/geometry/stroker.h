#pragma once

#include <kestrova/geometry/stroke.h>
#include "geometry/flat_path.h"

// The outline of the area the stroke of every run of path covers, appended to out as closed
// runs whose union under the non-zero rule is that area wherever it meets visible: every point
// within width / 2 of a segment, the caps at the ends of open runs and the joins at their
// interior vertices and at every vertex of closed runs. Round caps and joins become lines within
// kFlattenTolerance (chords inside the arc). Repeated points are dropped; a run whose points are
// all equal becomes a disc of the width (kRound), the axis-aligned square of the width
// (kSquare) or nothing (kButt). An invalid stroke (see CStroke) appends nothing; a run with a
// non-finite point, or whose outline would not be finite, is left out.
//
// An open run becomes one contour (the left offset forward, the end cap, the right offset back,
// the start cap); a closed run becomes two loops, oppositely oriented, so its hole stays empty.
// Every contour turns the same way, so that outlines never cancel one another: counter-
// clockwise on the screen (x right, y down) round what it covers, whose winding number is
// negative. The winding is the sum of the pieces a contour is made of (each segment's rectangle,
// each outer join, each cap), all of that one sign, less one layer where the two offsets of a
// turn's inner side cross. So the outline overlaps itself (winding 2 or more)
// exactly where those pieces overlap beyond that: on the inner side of a turn whose inner
// corner does not fit within half of each of its two segments (there the inner side goes back
// through the joint and the two segments' rectangles both count), on the front half disc of a
// round join or cap at an exact reversal, and wherever the path comes within the width of
// itself (crossings, curves tighter than half the width, segments shorter than their joins).
//
// Segments that cross the edge of visible grown by the stroke's reach are cut there, the cut
// points (worked out exactly, rounded once) becoming collinear vertices, so that the offsets
// of the visible part are exact however far away the segment's ends are; the parts outside
// that box, and the round pieces wholly outside visible, are made with fewer points, their
// outline staying outside visible.
void Stroke(const CFlatPath& path, const CStroke& stroke, const CFlatBox& visible, CFlatPath& out);
