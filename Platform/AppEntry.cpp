/*
 * Turns the bytes of a desktop entry into an AppEntry and picks the program out of its Exec line.
 * parse() first gathers the unescaped keys of the main group, then checks the type and fills the
 * fields from them. It leaves executable unset; program() gives the name to look up for it.
 */
#include "Platform/AppEntry.h"

#include <QHash>
#include <QStringDecoder>
#include <QStringList>

namespace tavrin {

namespace {

// The escapes of a desktop entry's string values.
QString unescaped(QStringView value)
{
    QString text;
    text.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A lone backslash at the end of the value has nothing to escape and is kept.
        if (value[i] != u'\\' || i + 1 == value.size()) {
            text.append(value[i]);
            continue;
        }
        switch (value[++i].unicode()) {
        case 's': text.append(u' '); break;
        case 'n': text.append(u'\n'); break;
        case 't': text.append(u'\t'); break;
        case 'r': text.append(u'\r'); break;
        // Any other escaped character stands for itself, so a doubled backslash becomes one and
        // "\;" becomes ";".
        default: text.append(value[i]); break;
        }
    }
    return text;
}

bool isTrue(const std::optional<QString>& value)
{
    return value && value->trimmed() == u"true";
}

} // namespace

QString AppEntry::appClass() const
{
    return startupWMClass && !startupWMClass->isEmpty() ? *startupWMClass : desktopID;
}

std::optional<AppEntry> AppEntry::parse(const QByteArray& bytes, const QString& desktopID, const QString& file,
                                        const QString& language)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    // Decoding happens in this conversion to QString, so hasError() has a meaning only after it.
    // Being stateless, the decoder also counts a sequence cut off at the end as an error.
    const QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;

    // The keys of the [Desktop Entry] group, the first of each kept; the
    // other groups (actions) are not the application's.
    QHash<QString, QString> keys;
    bool inEntry = false;
    bool sawEntry = false;
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            inEntry = line == u"[Desktop Entry]";
            sawEntry = sawEntry || inEntry;
            continue;
        }
        // Lines without "=" or with nothing before it are skipped rather than failing the whole
        // entry.
        const qsizetype equals = line.indexOf(u'=');
        if (!inEntry || equals <= 0)
            continue;
        const QString key = line.first(equals).trimmed().toString();
        if (!keys.contains(key))
            keys.insert(key, unescaped(line.sliced(equals + 1).trimmed()));
    }
    const auto value = [&](const QString& key) -> std::optional<QString> {
        const auto found = keys.constFind(key);
        return found == keys.cend() ? std::nullopt : std::optional(*found);
    };
    // A missing Type yields nullopt, which compares unequal to the text and is therefore rejected
    // too.
    if (!sawEntry || value(QStringLiteral("Type")) != u"Application")
        return std::nullopt;

    AppEntry entry;
    entry.desktopID = desktopID;
    entry.file = file;
    // For "de_DE@euro" this gives "de_DE" and then "de", so the names are tried from the most
    // specific to the plain one. An empty name is passed over, and the field stays empty when none
    // is found.
    const QString withoutModifier = language.section(u'@', 0, 0);
    const QString languageOnly = withoutModifier.section(u'_', 0, 0);
    for (const QString& key : {QStringLiteral("Name[%1]").arg(language), QStringLiteral("Name[%1]").arg(withoutModifier),
                               QStringLiteral("Name[%1]").arg(languageOnly), QStringLiteral("Name")}) {
        if (const std::optional<QString> name = value(key); name && !name->isEmpty()) {
            entry.name = *name;
            break;
        }
    }
    entry.icon = value(QStringLiteral("Icon")).value_or(QString());
    entry.exec = value(QStringLiteral("Exec")).value_or(QString());
    entry.startupWMClass = value(QStringLiteral("StartupWMClass"));
    entry.noDisplay = isTrue(value(QStringLiteral("NoDisplay")));
    entry.hidden = isTrue(value(QStringLiteral("Hidden")));
    return entry;
}

// Takes a value that parse() has already unescaped, so only the quoting is left to undo. A blank
// ends the word only outside quotes: "/opt/My App/run" in quotes followed by %U gives /opt/My
// App/run.
QString AppEntry::program(const QString& exec)
{
    const QString line = exec.trimmed();
    QString word;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted && c == u'\\' && i + 1 < line.size()) {
            word.append(line[++i]);
        } else if (c == u'"') {
            quoted = !quoted;
        } else if (!quoted && c.isSpace()) {
            break;
        } else {
            word.append(c);
        }
    }
    return word;
}

} // namespace tavrin
