#pragma once

#include <kestrova/raster/presenter.h>

// With a logical size set, SDL converts the pointer position of every motion and button event
// of the renderer's window to logical pixels itself, as the event is queued, rounding towards
// zero: in the bar left of or above the picture, a point less than one block away reads as
// column or row 0 of the picture. The pointer floor puts right what it rounded: the position of
// each such event is made the one CPresenter::WindowToPixel gives for its window point (rounded
// down, so a bar point left of or above the picture is negative), before the event reaches the
// queue. So everything that reads the event (the input state, a recording, a replay of it, the
// events a program keeps) sees the same floor-rounded position. It takes two event watches
// around the renderer's own: one added before the renderer is made (it notes the window point),
// one after (it writes the pixel over SDL's value).

// Before the presenter's renderer is made, with its window: notes the window point of each
// pointer event of that window.
void StartPointerFloor(CPresenter* presenter);
// After the renderer is made (and its logical size set): rewrites the positions SDL converted.
void FinishPointerFloor(CPresenter* presenter);
// Removes both watches of the presenter (before its renderer goes); nothing when it has none.
void StopPointerFloor(CPresenter* presenter);
