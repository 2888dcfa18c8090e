/*
 * Holds the table of components built into the application and derives from an entry its license
 * text, read from the resources, and its usage sentence.
 */
#include "TavrinUI/Views/Shell/Acknowledgement.h"

#include <QFile>
#include <QStringDecoder>
#include <QtGlobal>

#include <sqlite3.h>
#include <unicode/uvernum.h>
#include <yaml.h>

namespace tavrin {

const QList<Acknowledgement>& Acknowledgement::all()
{
    // Built on the first call and kept until the process ends, so references into it stay valid.
    // The values follow the order of the fields; as nearly all are strings, two swapped ones would
    // still compile. LibYAML is asked for its version at run time, while the macros fix theirs
    // when compiling.
    static const QList<Acknowledgement> list {
        {"LibYAML", QString::fromUtf8(yaml_get_version_string()), "MIT", QUrl("https://github.com/yaml/libyaml"), "ConfigStore",
         "Parsing YAML and reporting where each node starts", "LibYAML"},
        {"Qt", QT_VERSION_STR, "LGPL-3.0", QUrl("https://www.qt.io/"), "Tavrin",
         "Windows, text, settings, processes and the network", "Qt"},
        {"SQLite", SQLITE_VERSION, "Public domain", QUrl("https://www.sqlite.org/"), "ConfigStore",
         "Reading Espanso's statistics database", "SQLite"},
        {"ICU", U_ICU_VERSION, "Unicode License", QUrl("https://icu.unicode.org/"), "SnippetModel",
         "Unicode text rules and regular expressions", "ICU"},
        {"QCoro", TAVRIN_QCORO_VERSION, "MIT", QUrl("https://github.com/qcoro/qcoro"), "TavrinUI",
         "Waiting for Espanso and the config folder without holding up the windows", "QCoro"},
        {"libxcb", TAVRIN_XCB_VERSION, "MIT/X11", QUrl("https://xcb.freedesktop.org/"), "Platform",
         "Global shortcuts, the taskbar entry and the keys pressed to paste, on the X server", "libxcb"},
        {"MD4C", TAVRIN_MD4C_VERSION, "MIT", QUrl("https://github.com/mity/md4c"), "TavrinUI",
         "Reading the Markdown of package READMEs and of Markdown expansions", "md4c"},
        {"PDFium", "bundled with Qt Pdf", "BSD-3-Clause", QUrl("https://pdfium.googlesource.com/pdfium/"), "Qt",
         "Drawing PDF pictures inside Qt Pdf, with the libraries it bundles", "PDFium"},
    };
    return list;
}

std::optional<QString> Acknowledgement::licenseText() const
{
    // Resource names are case-sensitive: the entry named MD4C has the file name "md4c".
    QFile file(QStringLiteral(":/Licenses/") + licenseFile + QStringLiteral(".txt"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // Stateless makes a sequence cut off at the end count as an error; otherwise it would be held
    // back for a further call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    // Asked only after the result has become a QString, since the decoding happens in that
    // conversion.
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

QString Acknowledgement::usage() const
{
    // Adds both periods, so a purpose is written without one.
    return purpose + QStringLiteral(". Used by ") + usedBy + u'.';
}

} // namespace tavrin
