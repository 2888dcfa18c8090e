#include "SnippetModel/SourceText.h"

#include <QAnyStringView>
#include <QUtf8StringView>

namespace tavrin {

SourceText& SourceText::operator=(const QString& text)
{
    m_utf8 = text.toUtf8();
    // The encoder leaves room for three bytes per character.
    m_utf8.squeeze();
    return *this;
}

bool operator==(const SourceText& a, const QString& b)
{
    return QAnyStringView::equal(QUtf8StringView(a.m_utf8), b);
}

} // namespace tavrin
