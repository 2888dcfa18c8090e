#include "ConfigStore/LineWindow.h"

namespace tavrin {

namespace {

// Where the line after `count` further lines begins, from `from`; the text's
// end when it has fewer.
qsizetype skipLines(const QString& text, qsizetype from, int count)
{
    for (int i = 0; i < count; ++i) {
        const qsizetype lineFeed = text.indexOf(u'\n', from);
        if (lineFeed < 0)
            return text.size();
        from = lineFeed + 1;
    }
    return from;
}

} // namespace

LineWindow LineWindow::around(const QString& text, bool hasByteOrderMark, LineRange range)
{
    const qsizetype start = skipLines(text, 0, range.first - 1);
    const qsizetype end = skipLines(text, start, range.count());
    LineWindow window;
    window.before = text.first(start);
    window.after = text.sliced(end);
    window.offset = range.first - 1;
    // The text is editable, so its window is too.
    window.lines = *TextLines::splitting(QStringView(text).sliced(start, end - start));
    window.lines.hasByteOrderMark = hasByteOrderMark;
    // Only a text with carriage returns can prefer them.
    if (text.contains(u'\r')) {
        const qsizetype lineCount = text.count(u'\n') + (text.endsWith(u'\n') || text.isEmpty() ? 0 : 1);
        window.lines.preferredEnding = TextLines::preferredEndingOf(text.count(QStringLiteral("\r\n")), lineCount);
    } else {
        window.lines.preferredEnding = TextLines::preferredEndingOf(0, 0);
    }
    return window;
}

QString LineWindow::text() const
{
    const QString middle = lines.text();
    QString whole;
    whole.reserve(before.size() + middle.size() + after.size());
    whole.append(before);
    whole.append(middle);
    whole.append(after);
    return whole;
}

QByteArray LineWindow::bytes(const QString& whole) const
{
    const QByteArray utf8 = whole.toUtf8();
    return lines.hasByteOrderMark ? QByteArray("\xEF\xBB\xBF") + utf8 : utf8;
}

} // namespace tavrin
