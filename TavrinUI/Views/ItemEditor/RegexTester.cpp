/*
 * Tries the draft's pattern on sample text and shows the outcome. Typed text goes to the model
 * rather than to the display; the model's signals then lead to showSample, which updates the
 * field, and to refreshOutcome, which replaces the whole result widget. That widget, m_outcome, is
 * null while the outcome is idle; otherwise it holds one note and, for a match, a grid of names
 * and values. outcomeTexts reads the note and grid back from the widgets, so it depends on the
 * structure refreshOutcome gives them.
 */
#include "TavrinUI/Views/ItemEditor/RegexTester.h"

#include "TavrinUI/AppModel.h"
#include "TavrinUI/Views/Widgets/Note.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTextDocument>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// The output of a match, in a framed box on the control background.
class OutputBox : public QLabel {
public:
    explicit OutputBox(const QString& text, QWidget* parent)
        : QLabel(text, parent)
    {
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setFont(ViewStyle::font(12));
        setContentsMargins(6, 3, 6, 3);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor edge = palette().color(QPalette::Mid);
        painter.setPen(QPen(edge, 1));
        painter.setBrush(palette().color(QPalette::Base));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        // QLabel opens its own painter on this widget, and only one may be active at a time, so
        // this one has to end first. The frame is drawn before the text because its fill would
        // cover it.
        painter.end();
        QLabel::paintEvent(event);
    }
};

// The form with alpha, #AARRGGBB, keeps a translucent tone translucent in the markup; black at
// half strength becomes #80000000.
QString colourName(Tone tone, const QPalette& palette)
{
    return toneColour(tone, palette).name(QColor::HexArgb);
}

// Before the match in the secondary colour, the match bold and underlined,
// what was not yet typed in the tertiary colour, on one line.
QString typedLine(const RegexTest::Match& match, const QPalette& palette)
{
    const auto span = [](const QString& text, const QString& style) {
        // Escaping shows a typed "<b>" as characters instead of a tag, and white-space:pre keeps
        // runs of spaces. Both values go into a single arg call, so a "%1" or "%2" in the sample
        // isn't mistaken for a placeholder, as it could be with two chained calls.
        return QStringLiteral("<span style=\"white-space:pre;%1\">%2</span>").arg(style, text.toHtmlEscaped());
    };
    return span(match.before, QStringLiteral("color:%1").arg(colourName(Tone::secondary, palette)))
        + span(match.matched, QStringLiteral("font-weight:bold;text-decoration:underline"))
        + span(match.after, QStringLiteral("color:%1").arg(colourName(Tone::tertiary, palette)));
}

QLabel* rowName(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(name, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(ViewStyle::font(11));
    ViewStyle::makeSecondary(*label);
    return label;
}

// The value is text the pattern captured, so it's shown as plain text and can be selected for
// copying.
QLabel* plainValue(const QString& text, Tone tone, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(ViewStyle::monospaced(12));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, toneColour(tone, palette));
    label->setPalette(palette);
    return label;
}

Note* outcomeNote(const QString& text, const char* symbol, Tone tone, QWidget* parent)
{
    auto* note = new Note(text, QString::fromLatin1(symbol), tone, parent);
    note->textLabel()->setFont(ViewStyle::font(11, QFont::Medium));
    return note;
}

} // namespace

RegexTester::RegexTester(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_sample(new QLineEdit(this))
    , m_outcomeLayout(new QVBoxLayout)
{
    auto* heading = new QLabel(QStringLiteral("Try It"), this);
    heading->setFont(ViewStyle::font(11, QFont::DemiBold));
    ViewStyle::makeSecondary(*heading);
    m_sample->setPlaceholderText(QStringLiteral("Type sample text"));
    m_sample->setAccessibleName(QStringLiteral("Sample text"));
    m_sample->setFont(ViewStyle::monospaced(13));
    auto* footnote = new QLabel(
        QStringLiteral("Tried with the system's regular expression engine, a close approximation of Espanso's."), this);
    footnote->setWordWrap(true);
    footnote->setFont(ViewStyle::font(11));
    QPalette footnotePalette = footnote->palette();
    footnotePalette.setColor(QPalette::WindowText, toneColour(Tone::tertiary, footnotePalette));
    footnote->setPalette(footnotePalette);

    m_outcomeLayout->setContentsMargins(0, 0, 0, 0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(heading);
    layout->addWidget(m_sample);
    layout->addLayout(m_outcomeLayout);
    layout->addWidget(footnote);

    // textEdited fires for the user's edits only. With textChanged, the setText in showSample
    // would send the sample back to the model.
    connect(m_sample, &QLineEdit::textEdited, this, [this](const QString& text) { m_model.setRegexSample(text); });
    for (auto signal : {&AppModel::regexSamplesChanged, &AppModel::selectedSnippetIDChanged})
        connect(&m_model, signal, this, &RegexTester::showSample);
    // The outcome depends on the pattern and its surroundings as well as on the sample, so it
    // follows more signals than the field does.
    for (auto signal : {&AppModel::regexSamplesChanged, &AppModel::selectedSnippetIDChanged, &AppModel::draftChanged,
                        &AppModel::editingIDChanged, &AppModel::configFilesChanged, &AppModel::engineVersionChanged})
        connect(&m_model, signal, this, &RegexTester::refreshOutcome);
    // The signals only report later changes, so the first state is fetched by hand.
    showSample();
    refreshOutcome();
}

void RegexTester::showSample()
{
    const QString sample = m_model.regexSample();
    // setText moves the cursor to the end and clears the undo history. The comparison avoids that
    // while the user types, when the model already holds the text in the field.
    if (m_sample->text() != sample)
        m_sample->setText(sample);
}

Note* RegexTester::statusNote() const
{
    return m_outcome ? m_outcome->findChild<Note*>() : nullptr;
}

QStringList RegexTester::outcomeTexts() const
{
    QStringList texts;
    if (!m_outcome)
        return texts;
    if (const Note* status = statusNote())
        texts.append(status->text());
    // The grid is found because adding it to the outer layout made it a descendant of m_outcome.
    // Outcomes other than a match have none and give just the note's text.
    if (const auto* grid = m_outcome->findChild<QGridLayout*>()) {
        for (int row = 0; row < grid->rowCount(); ++row) {
            // Neither lookup is checked for null: addRow fills both columns of each row, and a
            // match has at least the "Typed" row. A row with an empty cell, or with something
            // other than a label, would break this loop.
            const auto* name = qobject_cast<QLabel*>(grid->itemAtPosition(row, 0)->widget());
            const auto* value = qobject_cast<QLabel*>(grid->itemAtPosition(row, 1)->widget());
            QString shown = value->text();
            // Only the "Typed" row holds markup. Passing it through a document strips the spans,
            // so "a" before a match ":x" reads "Typed: a:x".
            if (value->textFormat() == Qt::RichText) {
                QTextDocument document;
                document.setHtml(shown);
                shown = document.toPlainText();
            }
            texts.append(name->text() + QStringLiteral(": ") + shown);
        }
    }
    return texts;
}

void RegexTester::refreshOutcome()
{
    // The old widget stays in the layout until the event loop deletes it; hiding it keeps it from
    // taking up space next to its successor. Clearing the pointer makes statusNote and
    // outcomeTexts report nothing if the new outcome is idle.
    if (m_outcome) {
        m_outcome->deleteLater();
        m_outcome->hide();
        m_outcome = nullptr;
    }
    const RegexTest::Outcome outcome = m_model.regexTestOutcome();
    if (outcome.kind == RegexTest::Outcome::Kind::idle)
        return;
    m_outcome = new QWidget(this);
    auto* layout = new QVBoxLayout(m_outcome);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_outcomeLayout->addWidget(m_outcome);
    switch (outcome.kind) {
    case RegexTest::Outcome::Kind::idle: break;
    case RegexTest::Outcome::Kind::unreadable:
        layout->addWidget(outcomeNote(QStringLiteral("The pattern can't be tried here: ") + outcome.message,
                                      "exclamationmark.triangle", Tone::orange, m_outcome));
        break;
    case RegexTest::Outcome::Kind::stopped:
        layout->addWidget(outcomeNote(outcome.message, "exclamationmark.triangle", Tone::orange, m_outcome));
        break;
    case RegexTest::Outcome::Kind::noMatch:
        layout->addWidget(outcomeNote(QStringLiteral("No match"), "xmark.circle", Tone::secondary, m_outcome));
        break;
    case RegexTest::Outcome::Kind::match: {
        const std::optional<RegexAnalysis> analysis = m_model.draftRegexAnalysis();
        // A match here says nothing about the issues found in the pattern, so those take the place
        // of the green note. Without an analysis the match counts as plain success.
        if (analysis && !analysis->issues.isEmpty())
            layout->addWidget(outcomeNote(QStringLiteral("Matches here, but Espanso will not accept the pattern as "
                                                         "it is written."),
                                          "exclamationmark.triangle", Tone::orange, m_outcome));
        else
            layout->addWidget(outcomeNote(QStringLiteral("Matches"), "checkmark.circle.fill", Tone::green, m_outcome));
        // Relies on the model filling in the match whenever the kind says there is one.
        const RegexTest::Match& match = *outcome.match;
        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(10);
        grid->setVerticalSpacing(4);
        grid->setColumnStretch(1, 1);
        int rows = 0;
        // Captures by reference so that each call moves rows on: with one group and an output,
        // "Typed" is row 0, the group row 1 and "Output" row 2.
        const auto addRow = [&](const QString& name, QLabel* value, Qt::Alignment alignment) {
            grid->addWidget(rowName(name, m_outcome), rows, 0, Qt::AlignRight | Qt::AlignTop);
            grid->addWidget(value, rows, 1, alignment);
            ++rows;
        };
        const Qt::Alignment leading = Qt::AlignLeft | Qt::AlignTop;
        auto* typed = new QLabel(typedLine(match, palette()), m_outcome);
        typed->setTextFormat(Qt::RichText);
        typed->setFont(ViewStyle::monospaced(12));
        addRow(QStringLiteral("Typed"), typed, leading);
        // An empty capture still gets its row. The word "nothing" stands in for it in the tertiary
        // colour, which tells it from a group that really captured that word.
        for (const RegexTest::Capture& capture : match.groups) {
            addRow(capture.name, capture.value.isEmpty() ? plainValue(QStringLiteral("nothing"), Tone::tertiary, m_outcome)
                                                         : plainValue(capture.value, Tone::primary, m_outcome),
                   leading);
        }
        // No output means no row, whereas an empty output is shown as a space so that the box
        // keeps the height of a line. The empty alignment lets the box fill its column, while the
        // rows above stay at their own size on the left.
        if (match.output) {
            addRow(QStringLiteral("Output"),
                   new OutputBox(match.output->isEmpty() ? QStringLiteral(" ") : *match.output, m_outcome), {});
        }
        layout->addLayout(grid);
        break;
    }
    }
}

} // namespace tavrin
