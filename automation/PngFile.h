// The exported picture of a plan as a PNG file.
//
// A whole diagram is tens of millions of pixels, nearly all of them background. Qt's PNG writer
// hands every row to the PNG library, which tries every row filter on it and compresses the
// whole picture on one thread: seconds, far more than drawing the picture. Here every row takes
// the filter that suits a diagram of lines and texts on one background, and strips of rows are
// compressed side by side (base/SweepCrew), each strip ending on a byte boundary so that the
// strips joined make the one compressed stream the format wants. The pixels read back are the
// picture's, exactly.
#pragma once

#include <QByteArray>

class QImage;

namespace pngfile {

// The image as the bytes of a PNG file: 8 bits a channel, red, green and blue (what an image
// without alpha holds; its alpha is not written). Empty for a null image.
QByteArray Encode(const QImage& image);

}  // namespace pngfile
