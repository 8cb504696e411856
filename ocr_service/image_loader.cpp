#include "image_loader.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <libheif/heif.h>
#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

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

// One line for a message of ours: libheif's texts may end in a line break.
std::string oneLine(const QString &text)
{
    return text.simplified().toStdString();
}

// libpng (inside Qt's PNG reader) and the HEVC decoder print their own complaints straight to
// standard error; while a picture is decoded, that goes nowhere, so a failure is one line of ours.
class SilencedStderr
{
public:
    SilencedStderr()
    {
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (m_saved >= 0 && null >= 0)
            ::dup2(null, STDERR_FILENO);
        if (null >= 0)
            ::close(null);
    }
    ~SilencedStderr()
    {
        std::fflush(stderr);
        if (m_saved >= 0) {
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
        }
    }
    SilencedStderr(const SilencedStderr &) = delete;
    SilencedStderr &operator=(const SilencedStderr &) = delete;

private:
    int m_saved = -1;
};

GrayImage loadHeif(const QByteArray &data, const QString &path, GrayImage *blackInk)
{
    std::unique_ptr<heif_context, decltype(&heif_context_free)> ctx(heif_context_alloc(), heif_context_free);
    heif_error err = heif_context_read_from_memory_without_copy(
        ctx.get(), data.constData(), size_t(data.size()), nullptr);
    if (err.code != heif_error_Ok)
        throw ImageLoadError(
            oneLine(QString("%1 is not a readable HEIC image (%2).").arg(path, err.message)));
    heif_image_handle *rawHandle = nullptr;
    err = heif_context_get_primary_image_handle(ctx.get(), &rawHandle);
    if (err.code != heif_error_Ok)
        throw ImageLoadError(oneLine(QString("%1 holds no HEIC picture (%2).").arg(path, err.message)));
    std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)> handle(
        rawHandle, heif_image_handle_release);
    const qint64 pixels
        = qint64(heif_image_handle_get_width(handle.get())) * heif_image_handle_get_height(handle.get());
    if (pixels <= 0 || pixels > kMaxPixels)
        throw ImageLoadError(oneLine(QString("%1 is too large a picture to read.").arg(path)));
    heif_image *rawImage = nullptr;
    {
        const SilencedStderr quiet;
        err = heif_decode_image(
            handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGB, nullptr);
    }
    if (err.code != heif_error_Ok)
        throw ImageLoadError(oneLine(QString("%1 could not be decoded (%2).").arg(path, err.message)));
    std::unique_ptr<heif_image, decltype(&heif_image_release)> image(rawImage, heif_image_release);
    int stride = 0;
    const uint8_t *plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int w = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int h = heif_image_get_height(image.get(), heif_channel_interleaved);
    if (!plane || w <= 0 || h <= 0)
        throw ImageLoadError(oneLine(QString("%1 could not be decoded.").arg(path)));
    GrayImage out(w, h);
    if (blackInk)
        *blackInk = GrayImage(w, h);
    for (int y = 0; y < h; ++y) {
        const uint8_t *p = plane + size_t(y) * stride;
        uint8_t *o = out.row(y);
        uint8_t *k = blackInk ? blackInk->row(y) : nullptr;
        for (int x = 0; x < w; ++x, p += 3) {
            o[x] = GrayImage::luma(p[0], p[1], p[2]);
            if (k)
                k[x] = GrayImage::blackInkLevel(p[0], p[1], p[2]);
        }
    }
    return out;
}

// Reads the whole of an open file of known size.
QByteArray readAll(int fd, qint64 size)
{
    QByteArray data(size, Qt::Uninitialized);
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, data.data() + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    data.truncate(done);
    return data;
}

// A PNG whose image data is stored rather than deflated, as the scan screen's captures are: 8-bit
// RGB, not interlaced, one IDAT chunk of stored deflate blocks, every row filtered "none".
// It is read straight into grey levels; Qt's reader would first expand its eleven megapixels to
// four bytes each. Anything else, or anything amiss (a chunk's CRC included), is left to Qt's
// reader, which says what is wrong with the file.
std::optional<GrayImage> readStoredPng(const QByteArray &data, GrayImage *blackInk)
{
    const auto *p = reinterpret_cast<const uchar *>(data.constData());
    const qsizetype n = data.size();
    auto be32 = [p](qsizetype at) {
        return quint32(p[at]) << 24 | quint32(p[at + 1]) << 16 | quint32(p[at + 2]) << 8 | quint32(p[at + 3]);
    };
    constexpr qsizetype kIhdrEnd = 8 + 8 + 13 + 4;
    if (n < kIhdrEnd + 12 || be32(8) != 13 || std::memcmp(p + 12, "IHDR", 4) != 0)
        return std::nullopt;
    const quint32 w = be32(16), h = be32(20);
    const uchar depth = p[24], colour = p[25];
    if (depth != 8 || colour != 2 || p[26] != 0 || p[27] != 0 || p[28] != 0)
        return std::nullopt;
    if (w == 0 || h == 0 || w > 1'000'000 || h > 1'000'000 || qint64(w) * h > kMaxPixels)
        return std::nullopt;
    // The chunk after the header must be the image data, whole.
    const qsizetype idatLength = be32(kIhdrEnd);
    if (std::memcmp(p + kIhdrEnd + 4, "IDAT", 4) != 0 || idatLength > n - kIhdrEnd - 12)
        return std::nullopt;
    const uchar *z = p + kIhdrEnd + 8;
    if (crc32(crc32(0L, Z_NULL, 0), p + kIhdrEnd + 4, uInt(idatLength + 4))
        != be32(kIhdrEnd + 8 + idatLength))
        return std::nullopt;
    // zlib header: deflate, no preset dictionary.
    if (idatLength < 2 || (z[0] & 0x0F) != 8 || (z[0] * 256 + z[1]) % 31 != 0 || (z[1] & 0x20) != 0)
        return std::nullopt;

    const qsizetype rowBytes = 1 + qsizetype(w) * 3;
    // Stored data is never shorter than the rows it holds: a header promising more is not believed
    // far enough to allocate for it.
    if (idatLength < rowBytes * qsizetype(h))
        return std::nullopt;
    GrayImage out(static_cast<int>(w), static_cast<int>(h));
    GrayImage ink = blackInk ? GrayImage(static_cast<int>(w), static_cast<int>(h)) : GrayImage();
    std::vector<uchar> row(static_cast<size_t>(rowBytes));
    qsizetype filled = 0; // bytes of the current row
    int y = 0;
    qsizetype at = 2;
    bool last = false;
    while (!last) {
        if (at + 5 > idatLength)
            return std::nullopt;
        const uchar head = z[at];
        last = head & 1;
        if ((head >> 1) != 0) // not a stored block (its padding bits are zero in a stored stream)
            return std::nullopt;
        const qsizetype len = z[at + 1] | z[at + 2] << 8;
        if ((len ^ (z[at + 3] | z[at + 4] << 8)) != 0xFFFF || at + 5 + len > idatLength)
            return std::nullopt;
        const uchar *in = z + at + 5;
        at += 5 + len;
        for (qsizetype k = 0; k < len;) {
            if (y >= int(h))
                return std::nullopt; // more data than rows
            const qsizetype take = std::min(len - k, rowBytes - filled);
            std::memcpy(row.data() + filled, in + k, size_t(take));
            filled += take;
            k += take;
            if (filled < rowBytes)
                continue;
            if (row[0] != 0)
                return std::nullopt; // a filtered row
            uint8_t *o = out.row(y);
            uint8_t *inkRow = blackInk ? ink.row(y) : nullptr;
            const uchar *rgb = row.data() + 1;
            for (quint32 x = 0; x < w; ++x, rgb += 3) {
                o[x] = GrayImage::luma(rgb[0], rgb[1], rgb[2]);
                if (inkRow)
                    inkRow[x] = GrayImage::blackInkLevel(rgb[0], rgb[1], rgb[2]);
            }
            filled = 0;
            ++y;
        }
    }
    if (y != int(h) || filled != 0)
        return std::nullopt;
    if (blackInk)
        *blackInk = std::move(ink);
    return out;
}

struct FileCloser
{
    int fd;
    ~FileCloser()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

GrayImage loadGrayImage(const QByteArray &nativePath, GrayImage *blackInk)
{
    // For messages only: the file itself is opened by its bytes.
    const QString path = QFile::decodeName(nativePath);
    const int fd = ::open(nativePath.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            throw ImageLoadError(oneLine(QString("%1 does not exist or is not a file.").arg(path)));
        throw ImageLoadError(oneLine(
            QString("%1 cannot be opened: %2.").arg(path, QString::fromLocal8Bit(std::strerror(errno)))));
    }
    const FileCloser closer {fd};
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        throw ImageLoadError(oneLine(QString("%1 does not exist or is not a file.").arg(path)));
    if (st.st_size == 0)
        throw ImageLoadError(oneLine(QString("%1 is empty.").arg(path)));
    if (st.st_size > kMaxImageFileBytes)
        throw ImageLoadError(oneLine(QString("%1 is too large (%2 MiB; at most %3 MiB are read).")
                                         .arg(path)
                                         .arg(st.st_size / (1024 * 1024))
                                         .arg(kMaxImageFileBytes / (1024 * 1024))));
    // The type first, from the first bytes: anything else is refused before it is read whole.
    const QByteArray head = readAll(fd, std::min<qint64>(st.st_size, 16));
    const bool heif = isHeif(head);
    QByteArray format;
    if (head.startsWith("\xFF\xD8\xFF"))
        format = "jpeg";
    else if (head.startsWith("\x89PNG\r\n\x1A\n"))
        format = "png";
    else if (!heif)
        throw ImageLoadError(oneLine(QString("%1 is not a JPEG, PNG or HEIC image.").arg(path)));
    const QByteArray data = head + readAll(fd, st.st_size - head.size());
    if (data.size() != st.st_size)
        throw ImageLoadError(oneLine(QString("%1 could not be read whole.").arg(path)));
    if (heif)
        return loadHeif(data, path, blackInk);
    if (format == "png")
        if (auto stored = readStoredPng(data, blackInk))
            return std::move(*stored);

    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImage image;
    QString error;
    bool tooLarge = false;
    jpegTruncated = false;
    previousHandler = qInstallMessageHandler(watchDecodeMessages);
    {
        const SilencedStderr quiet; // the header is parsed already when the size is asked for
        QImageReader reader(&buffer, format);
        const QSize size = reader.size();
        tooLarge = size.isValid() && qint64(size.width()) * size.height() > kMaxPixels;
        if (!tooLarge) {
            // Larger pictures are decoded at a reduced size (JPEG does that cheaply in its DCT): an
            // MRZ filling a fair part of the frame keeps well over the resolution the reader needs.
            if (size.isValid() && std::max(size.width(), size.height()) > kHalveAbove)
                reader.setScaledSize(size / 2);
            reader.setAutoTransform(true);
            image = reader.read();
            error = reader.errorString();
        }
    }
    qInstallMessageHandler(previousHandler);
    if (tooLarge)
        throw ImageLoadError(oneLine(QString("%1 is too large a picture to read.").arg(path)));
    if (image.isNull())
        throw ImageLoadError(oneLine(QString("%1 could not be decoded (%2).").arg(path, error)));
    if (jpegTruncated)
        throw ImageLoadError(oneLine(QString("%1 is cut off: the JPEG data ends early.").arg(path)));
    return GrayImage::fromQImage(image, blackInk);
}
