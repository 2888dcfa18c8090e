/*
 * Shows the model's selected snippet for reading, or a placeholder when there is none, as two
 * pages of one stack. Four model signals lead to the same refresh, which looks the snippet up
 * again and refills the labels, so no snippet is stored here between calls.
 */
#include "TavrinUI/Views/DetailView.h"

#include "TavrinUI/AppModel.h"
#include "TavrinUI/Views/UnavailableView.h"
#include "TavrinUI/Views/ViewStyle.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrin {

namespace {

QString titleOfExpansion(Expansion::Kind kind)
{
    switch (kind) {
    case Expansion::Kind::markdown: return QStringLiteral("Markdown");
    case Expansion::Kind::html: return QStringLiteral("HTML");
    case Expansion::Kind::image: return QStringLiteral("Picture");
    case Expansion::Kind::form: return QStringLiteral("Form");
    // These two kinds share the general title after the switch. With no default case, a compiler
    // can warn when a new kind is left out.
    case Expansion::Kind::text:
    case Expansion::Kind::missing: break;
    }
    return QStringLiteral("Expansion");
}

} // namespace

DetailView::DetailView(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_stack(new QStackedWidget(this))
    , m_placeholder(new UnavailableView)
    , m_item(new QWidget)
    , m_name(new QLabel)
    , m_description(new QLabel)
    , m_expansionTitle(new QLabel)
    , m_expansion(new QPlainTextEdit)
{
    m_placeholder->setContent({QStringLiteral("No Selection"), QString(),
                               QStringLiteral("Select an abbreviation to see its expansion."), {}, {}});

    m_name->setFont(ViewStyle::monospaced(15, QFont::DemiBold));
    // Left to itself, QLabel guesses the format and could render a trigger that looks like markup
    // instead of showing its characters.
    m_name->setTextFormat(Qt::PlainText);
    m_name->setWordWrap(true);
    m_name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_description->setTextFormat(Qt::PlainText);
    m_description->setWordWrap(true);
    ViewStyle::makeSecondary(*m_description);
    m_expansionTitle->setFont(ViewStyle::font(11, QFont::DemiBold));
    ViewStyle::makeSecondary(*m_expansionTitle);
    m_expansion->setReadOnly(true);
    m_expansion->setFont(ViewStyle::monospaced(12));
    m_expansion->setAccessibleName(QStringLiteral("Expansion"));

    auto* itemLayout = new QVBoxLayout(m_item);
    itemLayout->setContentsMargins(18, 16, 18, 16);
    itemLayout->setSpacing(4);
    itemLayout->addWidget(m_name);
    itemLayout->addWidget(m_description);
    itemLayout->addSpacing(12);
    itemLayout->addWidget(m_expansionTitle);
    itemLayout->addWidget(m_expansion, 1);

    // The stack takes ownership of both pages, which were made without a parent.
    m_stack->addWidget(m_placeholder);
    m_stack->addWidget(m_item);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);

    // The signals can share one loop because their member pointers have the same type. The direct
    // refresh afterwards is needed because no signal announces the selection already present at
    // construction.
    for (auto signal : {&AppModel::selectedSnippetIDChanged, &AppModel::setsChanged, &AppModel::draftChanged,
                        &AppModel::editingIDChanged})
        connect(&m_model, signal, this, &DetailView::refresh);
    refresh();
}

// Goes by the page in front, so the answer is as current as the last refresh.
bool DetailView::showsItem() const
{
    return m_stack->currentWidget() == m_item;
}

void DetailView::refresh()
{
    const std::optional<Snippet> snippet = m_model.snippet(m_model.selectedSnippetID());
    if (!snippet) {
        m_stack->setCurrentWidget(m_placeholder);
        return;
    }
    m_name->setText(snippet->displayTrigger());
    m_description->setText(snippet->label.value_or(QString()));
    // An absent label and an empty one both hide the line.
    m_description->setVisible(snippet->label.has_value() && !snippet->label->isEmpty());
    m_expansionTitle->setText(titleOfExpansion(snippet->expansion.kind));
    // setPlainText resets the cursor, selection and scroll position, so a refresh that leaves the
    // expansion unchanged must not call it.
    if (m_expansion->toPlainText() != snippet->expansion.text())
        m_expansion->setPlainText(snippet->expansion.text());
    m_stack->setCurrentWidget(m_item);
}

} // namespace tavrin
