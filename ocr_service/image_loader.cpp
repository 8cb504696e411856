#include "image_loader.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <libheif/heif.h>

#include <memory>

namespace {

// Pictures bigger than this are refused before decoding: a hostile file must not exhaust memory.
constexpr qint64 kMaxPixels = 120'000'000;
// A 12-megapixel phone frame is decoded whole: a page filling a third of it has no resolution to spare.
constexpr int kHalveAbove = 4100;

bool isHeif(const QByteArray &head)
{
    if (head.size() < 12 || head.mid(4, 4) != "ftyp")
        return false;
    const QByteArray brand = head.mid(8, 4);
    return brand == "heic" || brand == "heix" || brand == "hevc" || brand == "hevx" || brand == "heim"
        || brand == "heis" || brand == "mif1" || brand == "msf1";
}

// Qt's JPEG reader turns a cut-off file into a grey-padded picture with only a warning, so the
// warnings of the decode are watched for that one.
thread_local bool jpegTruncated = false;
QtMessageHandler previousHandler = nullptr;

void watchDecodeMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains("Premature end of JPEG file") || message.contains("Corrupt JPEG data: premature"))
        jpegTruncated = true;
    else if (previousHandler)
        previousHandler(type, context, message);
}

GrayImage loadHeif(const QByteArray &data, const QString &path)
{
    std::unique_ptr<heif_context, decltype(&heif_context_free)> ctx(heif_context_alloc(), heif_context_free);
    heif_error err = heif_context_read_from_memory_without_copy(
        ctx.get(), data.constData(), size_t(data.size()), nullptr);
    if (err.code != heif_error_Ok)
        throw ImageLoadError(
            QString("%1 is not a readable HEIC image (%2).").arg(path, err.message).toStdString());
    heif_image_handle *rawHandle = nullptr;
    err = heif_context_get_primary_image_handle(ctx.get(), &rawHandle);
    if (err.code != heif_error_Ok)
        throw ImageLoadError(QString("%1 holds no HEIC picture (%2).").arg(path, err.message).toStdString());
    std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)> handle(
        rawHandle, heif_image_handle_release);
    const qint64 pixels
        = qint64(heif_image_handle_get_width(handle.get())) * heif_image_handle_get_height(handle.get());
    if (pixels <= 0 || pixels > kMaxPixels)
        throw ImageLoadError(QString("%1 is too large a picture to read.").arg(path).toStdString());
    heif_image *rawImage = nullptr;
    err = heif_decode_image(
        handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGB, nullptr);
    if (err.code != heif_error_Ok)
        throw ImageLoadError(QString("%1 could not be decoded (%2).").arg(path, err.message).toStdString());
    std::unique_ptr<heif_image, decltype(&heif_image_release)> image(rawImage, heif_image_release);
    int stride = 0;
    const uint8_t *plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int w = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int h = heif_image_get_height(image.get(), heif_channel_interleaved);
    if (!plane || w <= 0 || h <= 0)
        throw ImageLoadError(QString("%1 could not be decoded.").arg(path).toStdString());
    GrayImage out(w, h);
    for (int y = 0; y < h; ++y) {
        const uint8_t *p = plane + size_t(y) * stride;
        uint8_t *o = out.row(y);
        for (int x = 0; x < w; ++x, p += 3)
            o[x] = uint8_t((p[0] * 77 + p[1] * 150 + p[2] * 29) >> 8);
    }
    return out;
}

} // namespace

GrayImage loadGrayImage(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile())
        throw ImageLoadError(QString("%1 does not exist or is not a file.").arg(path).toStdString());
    if (!file.open(QIODevice::ReadOnly))
        throw ImageLoadError(QString("%1 cannot be opened: %2.").arg(path, file.errorString()).toStdString());
    const QByteArray data = file.readAll();
    if (data.isEmpty())
        throw ImageLoadError(QString("%1 is empty.").arg(path).toStdString());
    if (isHeif(data.left(12)))
        return loadHeif(data, path);

    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QByteArray format;
    if (data.startsWith("\xFF\xD8\xFF"))
        format = "jpeg";
    else if (data.startsWith("\x89PNG\r\n\x1A\n"))
        format = "png";
    else
        throw ImageLoadError(QString("%1 is not a JPEG, PNG or HEIC image.").arg(path).toStdString());
    QImageReader reader(&buffer, format);
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > kMaxPixels)
        throw ImageLoadError(QString("%1 is too large a picture to read.").arg(path).toStdString());
    // Larger pictures are decoded at a reduced size (JPEG does that cheaply in its DCT): an MRZ
    // filling a fair part of the frame keeps well over the resolution the reader needs.
    if (size.isValid() && std::max(size.width(), size.height()) > kHalveAbove)
        reader.setScaledSize(size / 2);
    reader.setAutoTransform(true);
    jpegTruncated = false;
    previousHandler = qInstallMessageHandler(watchDecodeMessages);
    const QImage image = reader.read();
    qInstallMessageHandler(previousHandler);
    if (image.isNull())
        throw ImageLoadError(
            QString("%1 could not be decoded (%2).").arg(path, reader.errorString()).toStdString());
    if (jpegTruncated)
        throw ImageLoadError(QString("%1 is cut off: the JPEG data ends early.").arg(path).toStdString());
    return GrayImage::fromQImage(image);
}
