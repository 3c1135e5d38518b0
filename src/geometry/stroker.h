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
// negative. That winding is the sum of the pieces the contour is made of (each segment's
// rectangle, each outer join, each cap), all of one sign, less one layer where the two offsets
// on a turn's inner side cross. So the outline overlaps itself (winding 2 or more) where those
// pieces overlap beyond that: on the inner side of a turn whose inner corner does not fit within
// half of each of its two segments (the inner side then goes back through the joint, and both
// segments' rectangles count there), and wherever the path comes within the width of itself
// (crossings, reversals, curves tighter than half the width).
//
// Segments that cross the edges of visible grown by 4 × width / 2 + 1 (what the caps, the
// joins and miters up to a limit of 4 reach) are cut there, the cut points becoming collinear
// vertices: each is worked out exactly as a numerator and a denominator, each rounded once, so
// that the offsets of the visible part are exact however far away the segment's ends lie. The
// parts beyond that box are offset in plain double arithmetic, whose rounding at huge
// coordinates moves their outline only outside visible. A round piece whose arc and chord lie
// wholly outside visible becomes its chord, so that its cost follows what can be seen.
//
// Its size: about 6 points per point of path (and per cut at the grown box, at most 4 a
// segment), plus the chords of the round pieces' visible parts (at most 2^16 per round piece
// when visible is unbounded). A pen far wider than visible does not make that smaller: the
// inner side of a curve whose segments are shorter than the width goes back through every
// vertex, so a huge pen on a curve that crosses the reach costs about 6 points per flattened
// point, all of them far outside visible.
// The box a path must be flattened over to be stroked with stroke where visible can be seen:
// visible grown by as far as the outline reaches from the path's line (miterLimit half widths
// for a miter's tip, √2 for the corner of a square cap: taken as at least 1.5), and a pixel
// more for the round caps and joins made lines. The reach is held at 2^31 pixels, so that the
// flattening's work follows the box for any pen (curves are flattened finely only inside the
// box, and each adds at most 2^16 + 96 points); only a stroke wider than about 10^9 pixels
// could tell, and a pen that wide mostly covers the whole clip. A stroke that draws nothing
// (its width not above 0, or infinite) needs no more than visible.
CFlatBox StrokeFlattenBox(const CFlatBox& visible, const CStroke& stroke);

void Stroke(const CFlatPath& path, const CStroke& stroke, const CFlatBox& visible, CFlatPath& out);
