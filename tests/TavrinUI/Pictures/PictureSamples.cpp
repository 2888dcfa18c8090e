/*
 * Builds small SVG, PNG, PDF and JPEG files as byte arrays, so tests need no picture files on
 * disk. Qt encodes the plain PNG and the JPEG's pixels, while the PDF, the EXIF block and the bare
 * PNG header are put together by hand. In those, lengths, offsets and check sums describe the
 * bytes around them, so changing a literal means checking the numbers that depend on it.
 */
#include "tests/TavrinUI/Pictures/PictureSamples.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtEndian>

namespace tavrin::test {

QByteArray svg(int width, int height, const QByteArray& prologue)
{
    // Each arg() call replaces both places of its number, so the drawing and its rectangle get the
    // same size.
    return prologue
        + QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\">"
                         "<rect width=\"%1\" height=\"%2\" fill=\"#3070f0\"/></svg>")
              .arg(width)
              .arg(height)
              .toUtf8();
}

QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(0x30, 0x70, 0xf0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray pdf(int width, int height)
{
    // An object's number is its index plus one, and the references "2 0 R" and "3 0 R" rely on
    // this order.
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        QStringLiteral("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %1 %2] >>").arg(width).arg(height).toLatin1(),
    };
    QByteArray file = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, so it points at the object's number. The header has
        // 9 bytes, which puts object 1 at offset 9.
        offsets.append(file.size());
        file += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype table = file.size();
    // The table has one entry more than there are objects, because entry 0 heads the list of free
    // ones. An entry takes exactly 20 bytes, which is why offsets are padded to ten digits and a
    // space stands before the line break.
    file += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        file += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    file += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(table) + "\n%%EOF\n";
    return file;
}

QByteArray jpegOnItsSide(const QImage& stored)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(100);
    writer.write(stored);
    // APP1: "Exif", a big-endian TIFF header and one entry, orientation 6.
    const QByteArray exif = QByteArray("\xFF\xE1\x00\x22"
                                       "Exif\x00\x00"
                                       "MM\x00\x2A\x00\x00\x00\x08"
                                       "\x00\x01"
                                       "\x01\x12\x00\x03\x00\x00\x00\x01\x00\x06\x00\x00"
                                       "\x00\x00\x00\x00",
                                       36);
    // Position 2 is just after the two-byte start marker. The segment's length field, 0x22 = 34,
    // counts itself but not its marker, hence 36 bytes in all. That size is passed explicitly
    // because the literal contains zero bytes.
    return jpeg.insert(2, exif);
}

namespace {

// PNG's check sum of a chunk (CRC-32, reflected, polynomial 0xEDB88320).
quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFF;
    for (const char byte : bytes) {
        // A plain char may be signed; without the cast, a byte such as 0x89 would be sign-extended
        // and spoil the upper 24 bits.
        crc ^= quint8(byte);
        // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the
        // polynomial is applied just when the bit shifted out is 1.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

} // namespace

QByteArray pngChunk(const QByteArray& type, const QByteArray& data)
{
    // The length counts the data alone, while the check sum covers type and data but not the
    // length.
    QByteArray length(4, '\0');
    qToBigEndian(quint32(data.size()), length.data());
    QByteArray crc(4, '\0');
    qToBigEndian(crc32(type + data), crc.data());
    return length + type + data + crc;
}

QByteArray pngHeader(quint32 width, quint32 height)
{
    QByteArray header(8, '\0');
    qToBigEndian(width, header.data());
    qToBigEndian(height, header.data() + 4);
    header += QByteArray("\x08\x06\x00\x00\x00", 5); // 8 bits, RGBA
    // An empty data chunk ends the header; the pixels are missing.
    return "\x89PNG\r\n\x1a\n" + pngChunk("IHDR", header) + pngChunk("IDAT", {});
}

} // namespace tavrin::test
