/*
 * Starts Tavrin at login through a desktop entry in the autostart folder, with the file itself as
 * the only record of the setting. Enabling writes the entry anew and disabling deletes it, while
 * isEnabled() reads it each time and so notices changes made by other programs. The constructor
 * settles the entry's path and the program once.
 */
#include "Platform/AutostartLoginItem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tavrin {

namespace {

QString configHomeFromEnvironment()
{
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative value is ignored like an unset one, since it would depend on the current folder.
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured))
        return configured;
    return QDir::homePath() + QStringLiteral("/.config");
}

// The [Desktop Entry] group's value of the key, untrimmed of nothing but the
// blanks around "=".
std::optional<QString> entryValue(const QByteArray& text, const QString& key)
{
    bool inEntryGroup = false;
    for (const QByteArray& rawLine : text.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.startsWith(u'[')) {
            inEntryGroup = line == u"[Desktop Entry]";
            continue;
        }
        if (!inEntryGroup || line.startsWith(u'#'))
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0 && line.first(equals).trimmed() == key)
            return line.sliced(equals + 1).trimmed();
    }
    return std::nullopt;
}

} // namespace

// Empty arguments select the defaults: the running executable and the user's configuration folder.
AutostartLoginItem::AutostartLoginItem(QString configHome, QString program)
    : m_program(program.isEmpty() ? QCoreApplication::applicationFilePath() : std::move(program))
{
    if (configHome.isEmpty())
        configHome = configHomeFromEnvironment();
    m_entryPath = configHome + QStringLiteral("/autostart/tavrin.desktop");
}

bool AutostartLoginItem::isEnabled() const
{
    QFile file(m_entryPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.readAll();
    // A missing key compares unequal to either text, so an entry with neither key counts as
    // enabled; Hidden=true or X-GNOME-Autostart-enabled=false alone turns it off.
    return entryValue(text, QStringLiteral("Hidden")) != u"true"
        && entryValue(text, QStringLiteral("X-GNOME-Autostart-enabled")) != u"false";
}

std::expected<void, QString> AutostartLoginItem::setEnabled(bool enabled)
{
    if (!enabled) {
        QFile file(m_entryPath);
        // An entry that is already absent counts as success, so disabling twice does no harm.
        if (file.exists() && !file.remove())
            return std::unexpected(file.errorString());
        return {};
    }
    const QString folder = QFileInfo(m_entryPath).path();
    if (!QDir().mkpath(folder))
        return std::unexpected(QStringLiteral("The folder %1 could not be made.").arg(folder));
    // The text goes to a temporary file that replaces the entry only in commit(); on an earlier
    // return it is discarded and the previous entry stays intact.
    QSaveFile file(m_entryPath);
    if (!file.open(QIODevice::WriteOnly))
        return std::unexpected(file.errorString());
    // Set on the temporary file, so that the entry appears with its mode.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    const QByteArray text = entryText(m_program);
    if (file.write(text) != text.size() || !file.commit())
        return std::unexpected(file.errorString());
    return {};
}

QByteArray AutostartLoginItem::entryText(const QString& program)
{
    return QByteArrayLiteral("[Desktop Entry]\nType=Application\nName=Tavrin\nExec=") + execArgument(program).toUtf8()
         + '\n';
}

QString AutostartLoginItem::execArgument(const QString& program)
{
    // Inside double quotes the Exec rules reserve ", `, $ and \; the string
    // form of every value then doubles each backslash, and "%" starts a
    // field code unless doubled.
    QString quoted;
    for (const QChar character : program) {
        if (character == u'"' || character == u'`' || character == u'$' || character == u'\\')
            quoted += u'\\';
        quoted += character;
    }
    // This doubling comes after the loop, so "$" turns into "\$" and then "\\$", and one backslash
    // ends up as four. It must precede the line break and tab replacements, whose own single
    // backslash would otherwise be doubled and read back as a literal backslash.
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    quoted.replace(u'%', QStringLiteral("%%"));
    quoted.replace(u'\n', QStringLiteral("\\n"));
    quoted.replace(u'\t', QStringLiteral("\\t"));
    quoted.replace(u'\r', QStringLiteral("\\r"));
    return u'"' + quoted + u'"';
}

} // namespace tavrin
