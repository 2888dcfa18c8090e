#pragma once

#include <QByteArray>
#include <QImage>

namespace tavrin::test {

// Small pictures made in memory, each showing one thing the loader must get right.
QByteArray svg(int width, int height, const QByteArray& prologue = {});
// A PDF of one page with the media box given.
QByteArray pdf(int width, int height);
// A JPEG whose pixels lie on their side, with an EXIF orientation that
// turns them upright (90 degrees clockwise).
QByteArray jpegOnItsSide(const QImage& stored);
// A whole PNG file of a plain picture of that size.
QByteArray png(int width, int height);
// The first bytes of a PNG claiming a size, and nothing after them.
QByteArray pngHeader(quint32 width, quint32 height);

} // namespace tavrin::test
