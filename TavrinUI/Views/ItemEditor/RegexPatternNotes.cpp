/*
 * Builds a column of notes from the model's analysis of the draft. Several model signals lead to
 * refresh, which first reduces what the notes would say to a list of strings and stops if that
 * equals the list from last time. Otherwise it discards the container widget with all its rows and
 * fills a new one. The Convert button only calls the model and leaves the rows to the next signal.
 */
#include "TavrinUI/Views/ItemEditor/RegexPatternNotes.h"

#include "TavrinUI/AppModel.h"
#include "TavrinUI/Views/Widgets/Note.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin {

RegexPatternNotes::RegexPatternNotes(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(5);
    for (auto signal : {&AppModel::draftChanged, &AppModel::editingIDChanged, &AppModel::configFilesChanged,
                        &AppModel::engineVersionChanged, &AppModel::setsChanged, &AppModel::selectedSnippetIDChanged})
        connect(&m_model, signal, this, &RegexPatternNotes::refresh);
    refresh();
}

QList<Note*> RegexPatternNotes::notes() const
{
    return m_rows ? m_rows->findChildren<Note*>() : QList<Note*>();
}

void RegexPatternNotes::refresh()
{
    const std::optional<RegexAnalysis> analysis = m_model.draftRegexAnalysis();
    std::optional<QStringList> shown;
    if (analysis) {
        shown = QStringList();
        for (const RegexIssue& issue : analysis->issues)
            shown->append(issue.message());
        // The length sentence and the conversion offer each take a fixed place at the end, empty
        // when absent, so different states can't give the same list. One issue "a" with only the
        // offer gives "a", "", "convert".
        shown->append(analysis->lengthWarning(m_model.regexBufferSize()).sentence.value_or(QString()));
        shown->append(m_model.draftRegexConversion() ? QStringLiteral("convert") : QString());
    }
    // Equal lists are enough only if the widgets agree: either rows exist or none are wanted.
    if (shown == m_shown && (m_rows || !shown))
        return;
    m_shown = shown;
    // Later: the Convert button may be the one whose click changed the model.
    if (m_rows) {
        // Deletion waits for the event loop, so the old rows are hidden now to keep them from
        // showing beside the new ones.
        m_rows->hide();
        m_rows->deleteLater();
        m_rows = nullptr;
        m_convert = nullptr;
    }
    setVisible(analysis.has_value());
    if (!analysis)
        return;
    m_rows = new QWidget(this);
    auto* rows = new QVBoxLayout(m_rows);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(5);
    const auto note = [this](const QString& text, const char* symbol, Tone tone) {
        return new Note(text, QString::fromLatin1(symbol), tone, m_rows);
    };
    for (const RegexIssue& issue : analysis->issues)
        rows->addWidget(note(issue.message(), "exclamationmark.triangle", Tone::red));
    const RegexAnalysis::LengthWarning length = analysis->lengthWarning(m_model.regexBufferSize());
    if (length.sentence) {
        // Only a pattern that can never expand gets the warning look; otherwise the length is
        // plain information.
        rows->addWidget(length.neverExpands ? note(*length.sentence, "exclamationmark.triangle", Tone::orange)
                                            : note(*length.sentence, "ruler", Tone::secondary));
    }
    if (m_model.draftRegexConversion()) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(note(QStringLiteral("Espanso refers to groups by name, written (?P<name>…) in the pattern and "
                                           "{{name}} in the expansion."),
                            "arrow.triangle.2.circlepath", Tone::secondary),
                       1);
        m_convert = new QPushButton(QStringLiteral("Convert"), m_rows);
        m_convert->setFont(ViewStyle::font(11));
        m_convert->setToolTip(QStringLiteral("Names the groups and rewrites $1-style references in the expansion"));
        connect(m_convert, &QPushButton::clicked, this, [this] { m_model.convertDraftRegexGroups(); });
        row->addWidget(m_convert, 0, Qt::AlignVCenter);
        rows->addLayout(row);
    }
    // Shown with every analysis and always worded the same, so it has no entry in the compared
    // list.
    rows->addWidget(note(QStringLiteral("A rule is matched as you type, also in the middle of a word. Start the "
                                        "pattern with characters you would not type otherwise."),
                         "info.circle", Tone::secondary));
    m_layout->addWidget(m_rows);
}

} // namespace tavrin
