// Fuzz target of the JPEG header reader and the scaled decode and shrink.
#include "FuzzSupport.h"
#include "picture/Jpeg.h"

using namespace velor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApplication();
    const QByteArray bytes = fuzz::bytesOf(data, size);
    jpegSize(bytes);
    decodeJpegScaled(bytes, QSize(32, 32));
    ShrinkJpegData(bytes, 16);
    const QString path = fuzz::lay(QStringLiteral("bild.jpg"), bytes);
    JpegFileSize(path);
    LoadPictureScaled(path, QSize(24, 24));
    return 0;
}
