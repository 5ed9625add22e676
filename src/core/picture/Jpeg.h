#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

namespace velor {

// Pictures decoded in full are limited to this many pixels (a larger picture is only ever
// decoded reduced), so a hostile or broken header cannot exhaust the memory.
inline constexpr qint64 kMaxDecodedPixels = 120LL * 1000 * 1000;

// Stored pixel size from the JPEG header; nullopt when the data is no readable JPEG.
std::optional<QSize> jpegSize(const QByteArray& data);
// Stored pixel size of a JPEG file (found under any case) from its header, without decoding
// the picture: only the start of the file is read while the header lies within it.
std::optional<QSize> JpegFileSize(const QString& path);
// Full decode into a 24-bit picture; a null image on failure.
QImage decodeJpeg(const QByteArray& data);
// Decode reduced by the codec's DCT scaling (n/8, n = 1..8) to the smallest size that is
// at least `atLeast` in both directions; full size when no reduction is large enough.
QImage decodeJpegScaled(const QByteArray& data, QSize atLeast);
// JPEG bytes of a picture at quality 0..100 (clamped); nullopt for an empty picture.
std::optional<QByteArray> encodeJpeg(const QImage& image, int quality);

// Loads dir + name as a JPEG picture. False for an empty or non-bare name (when a directory
// is given), a missing or unreadable file, or a picture that is not a JPEG.
bool LoadJpegIntoBitmap(QImage& bitmap, const QString& dir, const QString& name);
// Writes the picture as JPEG (directory created when needed, file replaced atomically).
bool SaveBitmapAsJpeg(const QImage& bitmap, const QString& dir, const QString& name, int quality);

// Bilinear resampling in 16.16 fixed point into the destination's size (at least 1 x 1);
// both pictures become 24-bit. Equal sizes are copied.
void ResampleBitmap(const QImage& source, QImage& destination);
QImage ResampleBitmap(const QImage& source, QSize size);

// The JPEG reduced to maxWidth pixels (height in proportion, quality 75); nullopt when it
// is no readable, undamaged JPEG or not wider than maxWidth. Decodes with DCT scaling to at least
// twice the target size, then resamples.
std::optional<QByteArray> ShrinkJpegData(const QByteArray& data, int maxWidth);
// Rewrites the file (atomically) when it is wider than maxWidth; a narrower or unreadable
// picture is left byte for byte as it is. True when the file was rewritten.
bool ShrinkJpegToWidth(const QString& path, int maxWidth);

// A picture file for display, decoded no larger than needed to cover `atLeast` (JPEG by DCT
// scaling; other formats through Qt's readers with a memory limit). Null when unreadable.
QImage LoadPictureScaled(const QString& path, QSize atLeast);

} // namespace velor
