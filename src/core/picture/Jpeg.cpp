/*
 * Decodes, measures and encodes JPEG data through libjpeg, resamples 24-bit pictures, and builds
 * file-level load, save and shrink operations on these. readJpeg and writeJpeg run the codec with
 * its fatal errors turned into a longjmp back to their own cleanup, so only plain C data lives
 * across the jump. decode and headerSize wrap readJpeg for QByteArray input, and toImage hands the
 * malloc'd pixel buffer to a QImage. Shrinking reads the header size, decodes with DCT scaling to
 * at least twice the target, resamples bilinearly and re-encodes at quality 75.
 */
#include "picture/Jpeg.h"

#include "platform/FileSystem.h"
#include "platform/Path.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace velor {
namespace {

// ---- libjpeg glue: plain C data only between setjmp and the end of the codec's use ----

struct ErrorManager {
    // Must stay the first member: the codec holds only a pointer to pub, and onError casts that
    // pointer back to the whole ErrorManager to reach jump.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// Replaces the codec's default fatal-error handler, which would end the process; the jump lands in
// the setjmp branch of readJpeg or writeJpeg, which destroys the codec state and frees the
// buffers.
[[noreturn]] void onError(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::longjmp(err->jump, 1);
}

// Messages are not printed; warnings (level -1) are counted, as the codec's own handler does.
void onMessage(j_common_ptr cinfo, int level)
{
    if (level < 0)
        ++cinfo->err->num_warnings;
}

// Output of readJpeg; toImage moves pixels into a QImage and clears the field, after which the
// QImage frees the buffer through freePixels.
struct RawPicture {
    unsigned char* pixels = nullptr; // malloc'd, 24-bit RGB rows of `stride` bytes
    int width = 0;
    int height = 0;
    size_t stride = 0;
};

void freePixels(void* p) { std::free(p); }

// Decodes at the smallest n/8 scale that covers minWidth x minHeight (full size when they
// are 0). Returns false on any codec error; with `strict` also for damaged data the codec
// could only patch over (a truncated file, corrupt entropy data).
bool readJpeg(const unsigned char* data, size_t size, int minWidth, int minHeight, bool headerOnly,
              bool strict, RawPicture* out)
{
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = onError;
    err.pub.emit_message = onMessage;
    // volatile because these are assigned after setjmp and read in its error branch; without it
    // their values after longjmp would be indeterminate.
    unsigned char* volatile pixels = nullptr;
    unsigned char* volatile cmykRow = nullptr;
    // Returns 0 on the first pass; a codec error later comes back here with 1, so every other exit
    // below must release the codec itself.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        std::free(pixels);
        std::free(cmykRow);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    // A header with a zero dimension is refused in both modes, before any buffer exists.
    if (cinfo.image_width == 0 || cinfo.image_height == 0) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    if (headerOnly) {
        // Only warnings raised while reading the headers have been counted at this point.
        if (strict && err.pub.num_warnings > 0) {
            jpeg_destroy_decompress(&cinfo);
            return false;
        }
        out->width = static_cast<int>(cinfo.image_width);
        out->height = static_cast<int>(cinfo.image_height);
        jpeg_destroy_decompress(&cinfo);
        return true;
    }
    // CMYK and YCCK data are requested as 4-channel CMYK and turned into RGB row by row below;
    // every other colour space is requested as RGB.
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    cinfo.scale_denom = 8;
    cinfo.scale_num = 8;
    // Tries n = 1..7 and keeps the first n/8 that covers both minimums, else stays at 8/8.
    // Example: 4000 x 3000 with minimum 800 x 600 gives 500 x 375 at 1/8 (too small) and 1000 x
    // 750 at 2/8, which is kept.
    if (minWidth > 0 && minHeight > 0) {
        for (unsigned n = 1; n < 8; ++n) {
            cinfo.scale_num = n;
            jpeg_calc_output_dimensions(&cinfo);
            if (cinfo.output_width >= static_cast<unsigned>(minWidth) &&
                cinfo.output_height >= static_cast<unsigned>(minHeight))
                break;
            // Reset after each failing try, so running out of tries leaves full size.
            cinfo.scale_num = 8;
        }
    }
    if (cinfo.scale_num < 8) {
        // A reduced picture is resampled afterwards: the plain upsampling of the colour
        // components and the fast integer transform lose nothing visible there.
        cinfo.do_fancy_upsampling = FALSE;
        cinfo.dct_method = JDCT_IFAST;
    }
    // Needed when the loop did not run; fixes the output size for the chosen scale.
    jpeg_calc_output_dimensions(&cinfo);
    const qint64 w = cinfo.output_width;
    const qint64 h = cinfo.output_height;
    // The limit applies to the scaled output, so a picture too large at full size can still be
    // decoded reduced.
    if (w <= 0 || h <= 0 || w * h > kMaxDecodedPixels) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // Rows are padded to a multiple of 4 bytes: a width of 5 gives 15 bytes, rounded up to 16.
    const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t(3);
    pixels = static_cast<unsigned char*>(std::malloc(stride * static_cast<size_t>(h)));
    if (cmyk)
        cmykRow = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(w) * 4));
    if (!pixels || (cmyk && !cmykRow)) {
        jpeg_destroy_decompress(&cinfo);
        std::free(pixels);
        std::free(cmykRow);
        return false;
    }
    jpeg_start_decompress(&cinfo);
    // Adobe-written CMYK is stored inverted (255 means no ink), the form the conversion expects;
    // other CMYK is inverted first.
    const bool inverted = cmyk && cinfo.saw_Adobe_marker;
    while (cinfo.output_scanline < cinfo.output_height) {
        // For CMYK the scanline goes into the scratch row and is then written out as RGB into this
        // picture row.
        unsigned char* row = pixels + stride * cinfo.output_scanline;
        JSAMPROW rows[1] = {cmyk ? cmykRow : row};
        jpeg_read_scanlines(&cinfo, rows, 1);
        if (cmyk) {
            for (qint64 x = 0; x < w; ++x) {
                int c = cmykRow[x * 4], m = cmykRow[x * 4 + 1], y = cmykRow[x * 4 + 2], k = cmykRow[x * 4 + 3];
                if (!inverted) {
                    c = 255 - c;
                    m = 255 - m;
                    y = 255 - y;
                    k = 255 - k;
                }
                // Each channel is the inverted ink scaled by the inverted black: c = 255, k = 128
                // gives 255 * 128 / 255 = 128.
                row[x * 3] = static_cast<unsigned char>(c * k / 255);
                row[x * 3 + 1] = static_cast<unsigned char>(m * k / 255);
                row[x * 3 + 2] = static_cast<unsigned char>(y * k / 255);
            }
        }
    }
    jpeg_finish_decompress(&cinfo);
    // The counter runs through header and every scanline, so this covers warnings from the whole
    // decode.
    const bool damaged = err.pub.num_warnings > 0;
    jpeg_destroy_decompress(&cinfo);
    std::free(cmykRow);
    if (strict && damaged) {
        std::free(pixels);
        return false;
    }
    // From here the caller owns pixels.
    out->pixels = pixels;
    out->width = static_cast<int>(w);
    out->height = static_cast<int>(h);
    out->stride = stride;
    return true;
}

struct EncodedJpeg {
    unsigned char* bytes = nullptr; // malloc'd by the codec
    unsigned long size = 0;
};

// Compresses 24-bit RGB rows, stride bytes apart, into a buffer the codec allocates; on success
// out->bytes must be released with free.
bool writeJpeg(const unsigned char* rgb, int width, int height, size_t stride, int quality, EncodedJpeg* out)
{
    jpeg_compress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = onError;
    err.pub.emit_message = onMessage;
    unsigned char* volatile buffer = nullptr;
    unsigned long bufferSize = 0;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        return false;
    }
    jpeg_create_compress(&cinfo);
    unsigned char* mem = nullptr;
    // The codec allocates and grows the output buffer itself and reports its address and length
    // through mem and bufferSize.
    jpeg_mem_dest(&cinfo, &mem, &bufferSize);
    buffer = mem;
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // TRUE forces baseline-compatible quantisation tables.
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // JSAMPROW is non-const, so the read-only input row is cast.
        JSAMPROW rows[1] = {const_cast<unsigned char*>(rgb + stride * cinfo.next_scanline)};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    out->bytes = mem;
    out->size = bufferSize;
    return true;
}

// Wraps the pixel buffer without copying; the QImage calls freePixels when its last copy goes, so
// raw must not free it afterwards.
QImage toImage(RawPicture& raw)
{
    QImage image(raw.pixels, raw.width, raw.height, static_cast<qsizetype>(raw.stride),
                 QImage::Format_RGB888, freePixels, raw.pixels);
    raw.pixels = nullptr;
    return image;
}

QImage decode(const QByteArray& data, int minWidth, int minHeight, bool strict = false)
{
    // Fewer than 4 bytes cannot hold both the start and end markers, so the codec is not started.
    if (data.size() < 4)
        return {};
    RawPicture raw;
    if (!readJpeg(reinterpret_cast<const unsigned char*>(data.constData()), static_cast<size_t>(data.size()),
                  minWidth, minHeight, false, strict, &raw))
        return {};
    return toImage(raw);
}

QImage as24Bit(const QImage& image)
{
    // An image already in RGB888 is returned as an implicitly shared copy without conversion.
    return image.format() == QImage::Format_RGB888 ? image : image.convertToFormat(QImage::Format_RGB888);
}

bool isJpegData(const QByteArray& data)
{
    // Only the start-of-image marker FF D8 is checked; the codec decides later whether the rest is
    // readable.
    return data.size() >= 3 && static_cast<unsigned char>(data[0]) == 0xFF &&
           static_cast<unsigned char>(data[1]) == 0xD8;
}

std::optional<QSize> headerSize(const QByteArray& data, bool strict)
{
    if (data.size() < 4)
        return std::nullopt;
    RawPicture raw;
    if (!readJpeg(reinterpret_cast<const unsigned char*>(data.constData()), static_cast<size_t>(data.size()), 0,
                  0, true, strict, &raw))
        return std::nullopt;
    return QSize(raw.width, raw.height);
}

} // namespace

// Non-strict: a header the codec had to patch over still gives a size.
std::optional<QSize> jpegSize(const QByteArray& data) { return headerSize(data, false); }

std::optional<QSize> JpegFileSize(const QString& path)
{
    // The frame header follows the application segments (EXIF, ICC profile, thumbnails),
    // which rarely exceed a few hundred kilobytes; the whole file is read only beyond that.
    constexpr qint64 kHeadBytes = 512 * 1024;
    QFile file(Fs::resolve(path));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray head = file.read(kHeadBytes);
    // A short read means the whole file is in head, so it is measured as a complete file.
    if (head.size() < kHeadBytes)
        return jpegSize(head);
    // A header cut off at the end of the read part could read as garbage: only a header
    // read without any warning counts.
    if (const auto size = headerSize(head, true))
        return size;
    // The header lies beyond the head or reads damaged there, so the whole file is measured
    // non-strictly.
    return jpegSize(head + file.readAll());
}

QImage decodeJpeg(const QByteArray& data) { return decode(data, 0, 0); }

QImage decodeJpegScaled(const QByteArray& data, QSize atLeast)
{
    // Each minimum is at least 1, so an empty atLeast still takes the scaling path and decodes at
    // 1/8.
    return decode(data, std::max(1, atLeast.width()), std::max(1, atLeast.height()));
}

std::optional<QByteArray> encodeJpeg(const QImage& image, int quality)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return std::nullopt;
    const QImage rgb = as24Bit(image);
    EncodedJpeg out;
    // Rows are passed with the image's own bytesPerLine, which may include padding beyond width *
    // 3.
    if (!writeJpeg(rgb.constBits(), rgb.width(), rgb.height(), static_cast<size_t>(rgb.bytesPerLine()),
                   std::clamp(quality, 0, 100), &out))
        return std::nullopt;
    // The codec's buffer is copied into the QByteArray and then released with free.
    QByteArray bytes(reinterpret_cast<const char*>(out.bytes), static_cast<qsizetype>(out.size));
    std::free(out.bytes);
    return bytes;
}

bool LoadJpegIntoBitmap(QImage& bitmap, const QString& dir, const QString& name)
{
    // With a directory the name must pass Path::isBareName; without one the name is used as given.
    if (name.isEmpty() || (!dir.isEmpty() && !Path::isBareName(name)))
        return false;
    const auto data = Fs::readAll(dir.isEmpty() ? name : Path::join(dir, name));
    if (!data)
        return false;
    QImage image = decodeJpeg(*data);
    if (image.isNull())
        return false;
    // bitmap changes only on success; every failure leaves it as it was.
    bitmap = std::move(image);
    return true;
}

bool SaveBitmapAsJpeg(const QImage& bitmap, const QString& dir, const QString& name, int quality)
{
    if (name.isEmpty() || (!dir.isEmpty() && !Path::isBareName(name)))
        return false;
    // The directory is created before encoding, so a failing encode can leave a new empty
    // directory behind.
    if (!dir.isEmpty() && !Fs::makePath(dir))
        return false;
    const auto bytes = encodeJpeg(bitmap, quality);
    if (!bytes)
        return false;
    return Fs::writeAtomic(dir.isEmpty() ? name : Path::join(dir, name), *bytes);
}

void ResampleBitmap(const QImage& source, QImage& destination)
{
    // The destination's own size is the target, at least 1 x 1; it is reallocated as RGB888 when
    // its format or size differs.
    const int dw = std::max(1, destination.width());
    const int dh = std::max(1, destination.height());
    if (destination.format() != QImage::Format_RGB888 || destination.width() != dw || destination.height() != dh)
        destination = QImage(dw, dh, QImage::Format_RGB888);
    // Returns after the destination has been sized, without writing any pixel.
    if (source.isNull() || source.width() <= 0 || source.height() <= 0)
        return;
    const QImage src = as24Bit(source);
    const int sw = src.width();
    const int sh = src.height();
    // Equal sizes are a deep copy; an equal width with a different height still goes through
    // interpolation.
    if (sw == dw && sh == dh) {
        destination = src.copy();
        return;
    }
    // 16.16 steps span sw - 1 source pixels over dw targets. Example: sw = 5, dw = 2 gives 131072,
    // so columns 0 and 1 start at source x 0 and 2.
    const qint64 xstep = static_cast<qint64>(sw - 1) * 65536 / dw;
    const qint64 ystep = static_cast<qint64>(sh - 1) * 65536 / dh;
    for (int r = 0; r < dh; ++r) {
        const qint64 fy = r * ystep;
        const int y0 = static_cast<int>(fy >> 16);
        const int y1 = std::min(y0 + 1, sh - 1);
        // The two row weights add to 65537, one more than 1.0, so the sum below can pass 255
        // slightly and is clamped.
        const qint64 frac = fy & 0xFFFF;
        const qint64 wy0 = 65536 - frac;
        const qint64 wy1 = frac + 1;
        const uchar* row0 = src.constScanLine(y0);
        const uchar* row1 = src.constScanLine(y1);
        uchar* out = destination.scanLine(r);
        for (int c = 0; c < dw; ++c) {
            const qint64 fx = c * xstep;
            const int x0 = static_cast<int>(fx >> 16);
            const int x1 = std::min(x0 + 1, sw - 1);
            const qint64 t = fx & 0xFFFF;
            // Each row weight is split between the two columns by t: t = 32768 and wy0 = 65536
            // give w01 = w00 = 32768.
            const qint64 w01 = t * wy0 / 65536;
            const qint64 w00 = wy0 - w01;
            const qint64 w11 = t * wy1 / 65536;
            const qint64 w10 = wy1 - w11;
            const uchar* p00 = row0 + x0 * 3;
            const uchar* p01 = row0 + x1 * 3;
            const uchar* p10 = row1 + x0 * 3;
            const uchar* p11 = row1 + x1 * 3;
            for (int k = 0; k < 3; ++k) {
                // The shift removes the fixed-point scale of the weights.
                const qint64 v = (w00 * p00[k] + w01 * p01[k] + w10 * p10[k] + w11 * p11[k]) >> 16;
                out[c * 3 + k] = static_cast<uchar>(std::min<qint64>(v, 255));
            }
        }
    }
}

QImage ResampleBitmap(const QImage& source, QSize size)
{
    QImage destination(std::max(1, size.width()), std::max(1, size.height()), QImage::Format_RGB888);
    ResampleBitmap(source, destination);
    return destination;
}

std::optional<QByteArray> ShrinkJpegData(const QByteArray& data, int maxWidth)
{
    if (maxWidth < 1)
        return std::nullopt;
    const auto size = jpegSize(data);
    if (!size || size->width() <= maxWidth)
        return std::nullopt;
    const int newWidth = maxWidth;
    // Height keeps the aspect ratio, truncated and at least 1: 4000 x 3000 at maxWidth 1000 gives
    // 750.
    const int newHeight =
        std::max<int>(1, static_cast<int>(static_cast<qint64>(maxWidth) * size->height() / size->width()));
    // A damaged picture is left as it is rather than replaced by what the codec patched up.
    const QImage decoded = decode(data, 2 * newWidth, 2 * newHeight, true);
    if (decoded.isNull())
        return std::nullopt;
    return encodeJpeg(ResampleBitmap(decoded, QSize(newWidth, newHeight)), 75);
}

bool ShrinkJpegToWidth(const QString& path, int maxWidth)
{
    const auto data = Fs::readAll(path);
    if (!data)
        return false;
    const auto shrunk = ShrinkJpegData(*data, maxWidth);
    if (!shrunk)
        return false;
    // The file is written only when a shrunk picture was produced.
    return Fs::writeAtomic(path, *shrunk);
}

QImage LoadPictureScaled(const QString& path, QSize atLeast)
{
    const auto data = Fs::readAll(path);
    if (!data || data->isEmpty())
        return {};
    // JPEG goes through the codec, scaled when atLeast has a positive size and at full size
    // otherwise.
    if (isJpegData(*data))
        return atLeast.isValid() && !atLeast.isEmpty() ? decodeJpegScaled(*data, atLeast) : decodeJpeg(*data);
    QBuffer buffer;
    buffer.setData(*data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The stored size is read from the header first, so a picture above kMaxDecodedPixels is
    // refused before its pixels are read.
    const QSize stored = reader.size();
    if (stored.isValid() && static_cast<qint64>(stored.width()) * stored.height() > kMaxDecodedPixels)
        return {};
    QImage image = reader.read();
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return {};
    return image;
}

} // namespace velor
