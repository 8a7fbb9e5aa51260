#pragma once

// The pointers a video window shows: the zoom tool, panorama, default and
// capture cursors, and the pan tool's open and grabbing hands (the
// program's cursor bitmaps 800 and 801).

#include <QCursor>

struct DisplayCursors {
    QCursor zoomTool;
    QCursor panorama;
    QCursor normal;
    QCursor capture;
    QCursor panOpen;
    QCursor panGrab;
};

// The standard set: system shapes for the four, the drawn hands for the pan tool.
DisplayCursors StandardDisplayCursors();
