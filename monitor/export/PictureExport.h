#pragma once
// The chart as a picture file: a Windows bitmap, or a JPEG encoded straight from the chart's image
// (never by way of the clipboard, which is the user's).
#include <QString>

class QIODevice;
class QImage;

// Each returns an error text, empty on success.
QString WriteBitmap(QIODevice& out, const QImage& image);
// libjpeg's default settings (quality 75, 4:2:0), as the old encoder was left at its defaults.
QString WriteJpeg(QIODevice& out, const QImage& image);
