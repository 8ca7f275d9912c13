#pragma once

#include <QImage>

class QVideoFrame;

namespace vantrel {

// A decoded video frame as a picture (Format_RGB32), its colours read by the frame's own colour space
// and range. Qt 6.4's own conversion reads BT.709 video wrongly: its processor path always uses the
// BT.601 matrix, and its graphics path has two coefficients of the BT.709 one swapped, which moves
// greens by up to 30 levels. Planar and semi-planar 4:2:0 frames that are neither turned nor mirrored
// are converted here; any other frame as Qt converts it. Frames that name no colour space are read as
// BT.601, as Qt reads them.
QImage videoPicture(const QVideoFrame& frame);

}  // namespace vantrel
