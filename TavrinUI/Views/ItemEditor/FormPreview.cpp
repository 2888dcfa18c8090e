/*
 * Builds a picture of a form window out of labels and boxes. The constructor lays out the fixed
 * parts once; setDraft then fills in caption, tag and note and replaces all rows. For a short
 * form, shortFormRow turns each line of the text into a row of words and controls; otherwise
 * fieldRow makes a labelled row for each field. Both draw a field through control, so it looks
 * alike in either layout.
 */
#include "TavrinUI/Views/ItemEditor/FormPreview.h"

#include "SnippetModel/ExpansionPiece.h"
#include "SnippetModel/Humanized.h"
#include "TavrinUI/Views/ItemEditor/RoundedBox.h"
#include "TavrinUI/Views/Widgets/FlowLayout.h"
#include "TavrinUI/Views/Widgets/Tag.h"
#include "TavrinUI/Views/Widgets/TintedSymbol.h"
#include "TavrinUI/Views/Widgets/Tone.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tavrin {

namespace {

using ViewStyle::plainLabel;

QLabel* secondaryLabel(const QString& text, const QFont& font, QWidget* parent)
{
    QLabel* label = plainLabel(text, parent);
    label->setFont(font);
    ViewStyle::makeSecondary(*label);
    return label;
}

// Besides the ASCII breaks these are next line, line separator and paragraph separator. Only the
// caption uses this wider set; setDraft splits rows at '\n' alone.
bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r' || c == QChar(0x85) || c == QChar(0x2028)
        || c == QChar(0x2029);
}

// The first line that is not empty, or an empty string if there is none. For "\n\nHi\nyou" the
// start moves to 1, then 2, and the break at 4 yields "Hi". A line of spaces counts as not empty.
QString firstLine(const QString& text)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        // The end of the text closes the last line as a break would; testing it first keeps
        // text[i] in range.
        if (i == text.size() || isLineBreak(text[i])) {
            if (i > start)
                return text.mid(start, i - start);
            start = i + 1;
        }
    }
    return {};
}

QString keyOf(Expansion::Kind kind)
{
    switch (kind) {
    case Expansion::Kind::form: return QStringLiteral("form");
    case Expansion::Kind::markdown: return QStringLiteral("markdown");
    case Expansion::Kind::html: return QStringLiteral("html");
    default: return QStringLiteral("replace");
    }
}

} // namespace

FormPreview::FormPreview(QWidget* parent)
    : QWidget(parent)
    , m_caption(secondaryLabel({}, ViewStyle::monospaced(11), this))
    , m_title(secondaryLabel(QStringLiteral("Form preview: what Espanso shows on expand"),
                             ViewStyle::font(11, QFont::DemiBold), this))
    , m_tagSlot(new QWidget(this))
    , m_window(new RoundedBox({6, QPalette::Base, 1, true}, this))
    , m_rowLayout(new QVBoxLayout)
    , m_note(secondaryLabel({}, ViewStyle::font(11), this))
{
    setAccessibleName(QStringLiteral("Form preview"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(8);
    m_caption->setWordWrap(true);
    layout->addWidget(m_caption);

    auto* box = new RoundedBox({8, QPalette::WindowText, 0.05, false}, this);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(10, 10, 10, 10);
    boxLayout->setSpacing(8);
    auto* titleRow = new QHBoxLayout;
    // Wraps in a narrow pane, beside the tag.
    m_title->setWordWrap(true);
    titleRow->addWidget(m_title, 1);
    titleRow->addStretch(1);
    // Installs itself as the slot's layout; setDraft reaches it through layout() and needs it to
    // exist.
    new QHBoxLayout(m_tagSlot);
    m_tagSlot->layout()->setContentsMargins(0, 0, 0, 0);
    titleRow->addWidget(m_tagSlot);
    boxLayout->addLayout(titleRow);

    // Rows are made later as children of the window and inherit this font; shortFormRow also
    // measures its empty lines with it.
    m_window->setFont(ViewStyle::font(12));
    auto* windowLayout = new QVBoxLayout(m_window);
    windowLayout->setContentsMargins(10, 10, 10, 10);
    windowLayout->setSpacing(7);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    // The row layout was created without a parent and gets its owner here.
    windowLayout->addLayout(m_rowLayout);
    auto* submitRow = new QHBoxLayout;
    submitRow->addStretch(1);
    auto* submit = new RoundedBox({5, QPalette::Button, 1, true}, m_window);
    auto* submitLayout = new QHBoxLayout(submit);
    submitLayout->setContentsMargins(10, 2, 10, 2);
    submitLayout->addWidget(plainLabel(QStringLiteral("Submit"), submit));
    submitRow->addWidget(submit);
    windowLayout->addLayout(submitRow);
    boxLayout->addWidget(m_window);

    m_note->setWordWrap(true);
    boxLayout->addWidget(m_note);
    layout->addWidget(box);
}

QString FormPreview::caption(const MatchDraft& draft)
{
    // Both values go into one arg call, so a "%1" inside the user's text is left as it is.
    return QStringLiteral("Writes %1: \"%2\"").arg(keyOf(draft.expansion.kind), firstLine(draft.expansion.text()));
}

void FormPreview::setDraft(const MatchDraft& draft)
{
    const bool isShortForm = draft.isShortForm();
    m_caption->setText(caption(draft));
    // takeAt hands over the layout's item but not the tag in it, which is deleted separately
    // below. On the first call there is no item, and deleting null does nothing.
    delete m_tagSlot->layout()->takeAt(0);
    qDeleteAll(m_tagSlot->findChildren<Tag*>());
    m_tagSlot->layout()->addWidget(
        new Tag(isShortForm ? QStringLiteral("form") : QStringLiteral("type: form \u00B7 layout"), Tag::Kind::yaml,
                m_tagSlot));
    m_note->setText(isShortForm ? QStringLiteral("This item uses the short form syntax: its whole text is the form.")
                                : QStringLiteral("The layout holds only the labelled fields, not the whole expansion."));

    // A deleted row leaves the layout by itself. The list must be emptied too, or the next call
    // would delete the same rows again.
    qDeleteAll(m_rows);
    m_rows.clear();
    m_rowLayout->setSpacing(isShortForm ? 5 : 7);
    if (isShortForm) {
        // Empty parts are kept, so "A\n\nB" gives three rows, the middle one blank.
        for (const QString& line : draft.expansion.text().split(u'\n'))
            m_rows.append(shortFormRow(draft, line));
    } else {
        for (const FormField& field : draft.fields())
            m_rows.append(fieldRow(field));
    }
    for (QWidget* row : m_rows)
        m_rowLayout->addWidget(row);
}

QWidget* FormPreview::shortFormRow(const MatchDraft& draft, const QString& line)
{
    auto* row = new QWidget(m_window);
    // A line too long for the pane goes on below, as text wraps.
    auto* layout = new FlowLayout(4, row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const ExpansionPiece& piece : ExpansionPiece::pieces(line, true)) {
        // A field the draft does not know gives no value here and is shown as its source text,
        // like the pieces that are not fields.
        const std::optional<FormField> field =
            piece.kind == ExpansionPiece::Kind::field ? draft.field(piece.name) : std::nullopt;
        layout->addWidget(field ? control(*field, row) : plainLabel(piece.source, row));
    }
    // An empty line keeps the height of a line of text.
    if (line.isEmpty())
        row->setMinimumHeight(row->fontMetrics().height());
    return row;
}

QWidget* FormPreview::fieldRow(const FormField& field)
{
    auto* row = new QWidget(m_window);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // An empty label would leave a bare ":"; the name made readable stands in.
    const QString title = field.label && !field.label->isEmpty() ? *field.label : humanized(field.name);
    QLabel* label = plainLabel(title + u':', row);
    // Short labels share this width, so the controls beside them start at the same place.
    label->setMinimumWidth(70);
    layout->addWidget(label, 0, Qt::AlignTop);
    // A text field takes the width left over; the other kinds keep their own size, and the stretch
    // below takes up the rest.
    layout->addWidget(control(field, row), field.kind == FormField::Kind::text ? 1 : 0);
    if (field.kind != FormField::Kind::text)
        layout->addStretch(1);
    return row;
}

QWidget* FormPreview::control(const FormField& field, QWidget* parent) const
{
    auto* box = new RoundedBox({4, QPalette::Base, 1, true}, parent);
    box->setAccessibleName(field.name);
    auto* layout = new QHBoxLayout(box);
    // Only a text field can be tall: 9 instead of 2 above and below makes a multiline one 14
    // pixels higher.
    const int vertical = field.isMultiline && field.kind == FormField::Kind::text ? 9 : 2;
    layout->setContentsMargins(6, vertical, 6, vertical);
    layout->setSpacing(4);
    // A space stands in for an empty default, so the label still has a line of text to take its
    // height from.
    QLabel* value = plainLabel(field.defaultValue.isEmpty() ? QStringLiteral(" ") : field.defaultValue, box);
    value->setMinimumWidth(90);
    layout->addWidget(value, 1);
    // A text field gets an empty name here and therefore no mark.
    const QString symbol = field.kind == FormField::Kind::choice ? QStringLiteral("chevron.up.chevron.down")
        : field.kind == FormField::Kind::list                    ? QStringLiteral("list.bullet")
                                                                 : QString();
    if (!symbol.isEmpty()) {
        auto* mark = new QLabel(box);
        // The pixmap holds the colour and pixel ratio of this moment; the next setDraft draws it
        // anew.
        mark->setPixmap(tintedSymbol(symbol, toneColour(Tone::secondary, palette()), 9, devicePixelRatioF()));
        layout->addWidget(mark);
    }
    return box;
}

} // namespace tavrin
