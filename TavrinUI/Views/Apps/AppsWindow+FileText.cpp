/*
 * Builds the part of the detail pane that shows a config file's text in colour, with a report on
 * other files that match the same application. fileSection leads: it reads the text from the
 * model, puts overlapReport's result beside the heading and hands the document made by
 * styledFileText to a read-only view. The report and the file's problem share one helper for a
 * line with a symbol. The widgets are made without a parent and get one when a layout or card
 * takes them in.
 */
#include "TavrinUI/Views/Apps/AppsWindow.h"

#include "ConfigStore/AppConfigEditor.h"
#include "TavrinUI/AppModel.h"
#include "TavrinUI/Views/Widgets/SettingsCard.h"
#include "TavrinUI/Views/Widgets/SymbolIcon.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// A symbol and a text in one colour, as the report and the problem show them.
QWidget* symbolLabel(const QString& symbol, const QString& text, const QColor& colour)
{
    auto* label = new QWidget;
    auto* layout = new QHBoxLayout(label);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* picture = new QLabel;
    picture->setPixmap(symbolIcon(symbol).pixmap(12, 12));
    layout->addWidget(picture);
    auto* words = new QLabel(text);
    words->setObjectName(QStringLiteral("symbolText"));
    // Plain text, because QLabel would otherwise guess the format, and a file name or message that
    // looks like markup would be rendered.
    words->setTextFormat(Qt::PlainText);
    words->setFont(ViewStyle::font(12));
    QPalette painted = words->palette();
    painted.setColor(QPalette::WindowText, colour);
    words->setPalette(painted);
    layout->addWidget(words);
    label->setAccessibleName(text);
    return label;
}

} // namespace

QString AppsWindow::overlapText(const AppOverlap& overlap, const QString& appName)
{
    if (!overlap.isCertain)
        return overlap.path + QStringLiteral(" may also match ") + appName;
    // Espanso takes the first matching file in the order the folder is
    // read, which no sorting of the names foretells.
    return overlap.path + QStringLiteral(" also matches ") + appName
           + QStringLiteral("; Espanso uses only one of these files, and which one is not fixed");
}

// Colours the text line by line: comments secondary, keys blue, values and list items red. In "
// label: x" the indent is 2 and the colon is at 7, so "  label" turns blue, the colon takes the
// text colour and " x" turns red. This is a colouring by simple signs, not a YAML parse, and the
// result belongs to the caller.
std::unique_ptr<QTextDocument> AppsWindow::styledFileText(const QString& text, const QPalette& palette)
{
    // Formats are set on plain text: a file's "<" or "&lt;" is shown as it is.
    auto document = std::make_unique<QTextDocument>();
    document->setDefaultFont(ViewStyle::monospaced(12));
    QTextCursor cursor(document.get());
    // A part without a colour gets a format with no foreground, so it is drawn in the view's
    // default text colour.
    const auto write = [&](const QString& part, const std::optional<QColor>& colour) {
        QTextCharFormat format;
        if (colour)
            format.setForeground(*colour);
        cursor.insertText(part, format);
    };
    const QColor primary = palette.color(QPalette::Text);
    const QStringList pieces = text.split(u'\n');
    for (qsizetype index = 0; index < pieces.size(); ++index) {
        // The break goes before each piece but the first, so the line count stays that of the
        // text: "a\n" splits into "a" and an empty piece and gets one break.
        if (index > 0)
            write(QStringLiteral("\n"), std::nullopt);
        QString piece = pieces[index];
        // Splitting at the line feed leaves the carriage return of a Windows line ending on the
        // piece; it is dropped from the display.
        if (piece.endsWith(u'\r'))
            piece.chop(1);
        qsizetype indent = 0;
        while (indent < piece.size() && piece[indent] == u' ')
            ++indent;
        const QStringView rest = QStringView(piece).sliced(indent);
        const qsizetype colon = piece.indexOf(u':');
        const qsizetype dash = piece.indexOf(u'-');
        // The order of the tests matters. "# a: b" also holds a colon, so comments are tested
        // first; "- a: b" is kept out of the key branch and has everything after its dash in red.
        // Only the first colon splits a key line, so in "k: a:b" the value stays whole.
        if (rest.startsWith(u'#')) {
            write(piece, ViewStyle::secondary(palette));
        } else if (colon >= 0 && !rest.startsWith(u'-')) {
            write(piece.first(colon), ViewStyle::blue(palette));
            write(QStringLiteral(":"), primary);
            write(piece.sliced(colon + 1), ViewStyle::red(palette));
        } else if (dash >= 0) {
            write(piece.first(dash + 1), std::nullopt);
            write(piece.sliced(dash + 1), ViewStyle::red(palette));
        } else {
            write(piece, std::nullopt);
        }
    }
    return document;
}

QWidget* AppsWindow::overlapReport(const ConfigFile& file, const QString& name,
                                   const std::optional<QString>& executable) const
{
    // No list means that the overlaps could not be worked out, while an empty list means that none
    // were found. The two must stay apart, since only the second may be reported in green.
    const std::optional<QList<AppOverlap>> overlaps = m_model.overlaps(file.path, executable);
    if (!overlaps)
        return symbolLabel(QStringLiteral("questionmark.circle"),
                           QStringLiteral("This filter was written by hand, so overlaps can't be checked"),
                           ViewStyle::secondary(palette()));
    if (overlaps->isEmpty())
        return symbolLabel(QStringLiteral("checkmark.circle.fill"),
                           QStringLiteral("No other config in config/ matches ") + name, ViewStyle::green(palette()));
    auto* report = new QWidget;
    auto* column = new QVBoxLayout(report);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // One line for each overlap, red when it is certain and orange when it is only possible.
    for (const AppOverlap& overlap : *overlaps) {
        column->addWidget(symbolLabel(QStringLiteral("exclamationmark.triangle.fill"), overlapText(overlap, name),
                                      overlap.isCertain ? ViewStyle::red(palette()) : ViewStyle::orange(palette())),
                          0, Qt::AlignRight);
    }
    report->setToolTip(QStringLiteral(
        "Espanso uses one application config at a time: the first that matches in the order it reads the folder, "
        "which can change from one start to the next."));
    return report;
}

QWidget* AppsWindow::fileSection(const ConfigFile& file, const QString& name, const std::optional<QString>& executable)
{
    auto* section = new QWidget;
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    // Only a file the Apps window made is called generated: the user's own
    // is theirs.
    const QString text = m_model.yamlText(file.path);
    const QString heading = AppConfigEditor::isWrittenByTavrin(text) ? QStringLiteral("Generated file")
                                                                     : QStringLiteral("Config file");
    auto* headingRow = new QHBoxLayout;
    QLabel* title = ViewStyle::secondaryLine(heading, 11, nullptr);
    title->setObjectName(QStringLiteral("fileHeading"));
    title->setFont(ViewStyle::font(11, QFont::DemiBold));
    headingRow->addWidget(title, 0, Qt::AlignTop);
    headingRow->addStretch(1);
    QWidget* report = overlapReport(file, name, executable);
    report->setObjectName(QStringLiteral("overlapReport"));
    headingRow->addWidget(report);
    layout->addLayout(headingRow);

    auto* box = new SettingsCard;
    auto* shown = new QTextEdit;
    shown->setObjectName(QStringLiteral("fileText"));
    shown->setAccessibleName(heading);
    shown->setReadOnly(true);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    shown->setFrameShape(QFrame::NoFrame);
    shown->setLineWrapMode(QTextEdit::NoWrap);
    shown->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    shown->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    shown->viewport()->setAutoFillBackground(false);
    shown->setAttribute(Qt::WA_TranslucentBackground);
    shown->setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
    std::unique_ptr<QTextDocument> document = styledFileText(text, palette());
    document->setDocumentMargin(0);
    // QTextEdit does not take ownership of a document it is given, so the view is made its parent
    // and frees it. The unique_ptr must let go as well, or it would delete the document at the end
    // of this method while the view still uses it.
    document->setParent(shown);
    shown->setDocument(document.release());
    // With scroll bars off and no wrapping, the view is made as tall as its whole document, plus
    // two pixels to spare. The document margin is set before this because it counts towards the
    // size.
    shown->setFixedHeight(int(shown->document()->size().height()) + 2);
    box->rows()->setContentsMargins(12, 12, 12, 12);
    box->addRow(shown);
    layout->addWidget(box);

    if (file.problem) {
        QWidget* problem = symbolLabel(QStringLiteral("exclamationmark.triangle.fill"), file.problem->message,
                                       ViewStyle::red(palette()));
        problem->setObjectName(QStringLiteral("fileProblem"));
        layout->addWidget(problem);
    }
    return section;
}

} // namespace tavrin
