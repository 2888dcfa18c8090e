#include "TavrinUI/HomeFolder.h"

#include <QDir>

namespace tavrin {

QString HomeFolder::path()
{
    return QDir::homePath();
}

QString HomeFolder::expandingTilde(const QString& text, const QString& home)
{
    if (text == u"~")
        return home;
    if (text.startsWith(u"~/"))
        return home + text.mid(1);
    return text;
}

} // namespace tavrin
