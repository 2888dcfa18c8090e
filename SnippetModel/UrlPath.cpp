#include "SnippetModel/UrlPath.h"

#include <QUrl>

namespace tavrin {

QString UrlPath::percentEncoded(const QString& text)
{
    // Beyond the unreserved characters that are never encoded.
    static const QByteArray keptInPaths = QByteArrayLiteral("!$&'()*+,/:=@");
    return QString::fromLatin1(QUrl::toPercentEncoding(text, keptInPaths));
}

} // namespace tavrin
