/*
 * Writes the chart image as BMP through Qt's writer or as JPEG through libjpeg. The JPEG path uses
 * a destination manager that sends 64 KiB chunks to the QIODevice, and reports errors through
 * setjmp and longjmp. WriteJpeg tells a failed device write, which returns the device's error
 * text, from an encoder error, whose English message goes to standard error while the user gets a
 * fixed text.
 */
#include "monitor/export/PictureExport.h"
#include <QIODevice>
#include <QImage>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <memory>
// libjpeg's header needs FILE and size_t declared before it.
#include <jerror.h>
#include <jpeglib.h>

namespace {
QString EmptyImage()
{
    return QStringLiteral("рисунок графика пуст");
}

constexpr std::size_t JpegBufferBytes = 64 * 1024;

// libjpeg reports errors through error_exit, which must not return: it jumps back to the encoder's
// frame, which holds no object with a destructor between the setjmp and the jump.
struct JpegError
{
    // `manager` must be the first member so that the cast from info->err in ErrorExit reaches the
    // whole struct.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

struct JpegDestination
{
    // `manager` must be the first member so that the casts from info->dest reach the buffer, the
    // device and the flag.
    jpeg_destination_mgr manager;
    QIODevice* device;
    JOCTET buffer[JpegBufferBytes];
    // Set only by WriteOut, so WriteJpeg can return the device's error text rather than the
    // encoder's.
    bool writeFailed;
};

void ErrorExit(j_common_ptr info)
{
    auto* error = reinterpret_cast<JpegError*>(info->err);
    // Formats the message before the jump so that WriteJpeg can print it after Encode has
    // returned.
    info->err->format_message(info, error->message);
    std::longjmp(error->jump, 1);
}

void InitDestination(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<JpegDestination*>(info->dest);
    destination->manager.next_output_byte = destination->buffer;
    destination->manager.free_in_buffer = JpegBufferBytes;
}

bool WriteOut(JpegDestination* destination, std::size_t bytes)
{
    if (destination->device->write(reinterpret_cast<const char*>(destination->buffer), qint64(bytes)) ==
        qint64(bytes))
        return true;
    destination->writeFailed = true;
    return false;
}

// libjpeg calls this when the buffer is full, so the whole buffer is written. Returning TRUE tells
// libjpeg there is room again.
boolean EmptyOutputBuffer(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<JpegDestination*>(info->dest);
    if (!WriteOut(destination, JpegBufferBytes))
        ERREXIT(info, JERR_FILE_WRITE);
    InitDestination(info);
    return TRUE;
}

void TermDestination(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<JpegDestination*>(info->dest);
    // Writes only the filled part of the buffer: with 1000 bytes still free, 65536 - 1000 = 64536
    // bytes.
    if (!WriteOut(destination, JpegBufferBytes - destination->manager.free_in_buffer))
        ERREXIT(info, JERR_FILE_WRITE);
}

// Plain C state only: a longjmp out of libjpeg skips destructors.
bool Encode(jpeg_compress_struct& info, JpegError& error, JpegDestination& destination, const QImage& rgb)
{
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = ErrorExit;
    // After a longjmp from ErrorExit, setjmp returns nonzero. Destroying the compressor releases
    // libjpeg's memory before reporting failure.
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    destination.manager.init_destination = InitDestination;
    destination.manager.empty_output_buffer = EmptyOutputBuffer;
    destination.manager.term_destination = TermDestination;
    info.dest = &destination.manager;
    info.image_width = JDIMENSION(rgb.width());
    info.image_height = JDIMENSION(rgb.height());
    // Format_RGB888 gives three bytes per pixel, matching JCS_RGB. libjpeg reads width * 3 bytes
    // of each row, so any padding at the end of QImage's rows is ignored.
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // libjpeg's row type is non-const, but it only reads the rows.
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}
} // namespace

QString WriteBitmap(QIODevice& out, const QImage& image)
{
    if (image.isNull())
        return EmptyImage();
    // Bitmaps carry no transparency; the chart is opaque anyway.
    if (!image.convertToFormat(QImage::Format_RGB888).save(&out, "BMP"))
        return out.errorString();
    return {};
}

QString WriteJpeg(QIODevice& out, const QImage& image)
{
    if (image.isNull())
        return EmptyImage();
    // Converting to RGB888 drops any alpha channel and gives the layout that Encode declares.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct info{};
    auto error = std::make_unique<JpegError>();
    // Both structs are kept on the heap, so the 64 KiB buffer does not sit on the stack.
    auto destination = std::make_unique<JpegDestination>();
    destination->device = &out;
    if (Encode(info, *error, *destination, rgb))
        return {};
    if (destination->writeFailed)
        return out.errorString();
    // libjpeg speaks English: its words go to standard error, the user reads ours.
    std::fprintf(stderr, "libjpeg: %s\n", error->message);
    return QStringLiteral("ошибка кодирования JPEG");
}
