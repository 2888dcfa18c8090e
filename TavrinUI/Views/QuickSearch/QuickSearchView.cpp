/*
 * Builds the card as a column of header, banner, list and footer, and keeps it equal to the search
 * model. Typing, the arrow keys, Return and clicks call the model, while Escape leaves as
 * closeRequested for the panel's owner. The model's change signals come back to showResults,
 * showSelection and showBanner, which fill the widgets from its current state. Those methods use
 * the widgets without checking them, so the constructor builds all sections before it connects the
 * signals and fills them for the first time.
 */
#include "TavrinUI/Views/QuickSearch/QuickSearchView.h"

#include "Platform/PlatformWords.h"
#include "TavrinUI/AppModel.h"
#include "TavrinUI/QuickSearchModel.h"
#include "TavrinUI/Views/QuickSearch/QuickSearchField.h"
#include "TavrinUI/Views/QuickSearch/QuickSearchPlacement.h"
#include "TavrinUI/Views/QuickSearch/QuickSearchRow.h"
#include "TavrinUI/Views/Widgets/Tag.h"
#include "TavrinUI/Views/Widgets/TintedSymbol.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// Shared by the header, the banner, the empty text and the footer, so that their contents line up.
constexpr int sideMargin = 14;

// A line between the card's sections, in the text colour at low strength.
class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent = nullptr)
        : QWidget(parent)
    {
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Read at each paint, so the line follows a change of palette.
        QColor colour = palette().color(QPalette::WindowText);
        colour.setAlphaF(0.12f);
        QPainter(this).fillRect(rect(), colour);
    }
};

// The banner's strip: orange at low strength behind its content.
class BannerStrip : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QColor colour = ViewStyle::orange(palette());
        colour.setAlphaF(0.1f);
        QPainter(this).fillRect(rect(), colour);
    }
};

using ViewStyle::plainLabel;

} // namespace

QString QuickSearchView::footerText()
{
    // Each key before what it does; the period in quotes, so that it reads
    // as the key to type, not as the end of a sentence.
    return QStringLiteral("↩ Insert · ") + PlatformWords::commandReturn
           + QStringLiteral(" Open in editor · esc Close · “.” Recent");
}

QuickSearchView::QuickSearchView(QuickSearchModel& search, QWidget* parent)
    : QWidget(parent)
    , m_search(search)
{
    setFixedWidth(QuickSearchPlacement::cardWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeHeader());
    layout->addWidget(new Divider(this));
    layout->addWidget(makeBanner());
    m_bannerDivider = new Divider(this);
    layout->addWidget(m_bannerDivider);
    layout->addWidget(makeList());
    layout->addWidget(new Divider(this));
    layout->addWidget(makeFooter());

    // textEdited reports the user's edits and not setText, so a query the model puts in the field
    // doesn't come back as a new one.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text != m_search.query())
            m_search.setQuery(text);
    });
    connect(m_field, &QuickSearchField::command, this, [this](QuickSearchKeys::FieldCommand command) {
        switch (command) {
        case QuickSearchKeys::FieldCommand::moveUp: m_search.moveSelection(-1); break;
        case QuickSearchKeys::FieldCommand::moveDown: m_search.moveSelection(1); break;
        case QuickSearchKeys::FieldCommand::insert: m_search.insert(); break;
        case QuickSearchKeys::FieldCommand::close: Q_EMIT closeRequested(); break;
        case QuickSearchKeys::FieldCommand::none: break;
        }
    });
    // setText moves the cursor to the end. While the user types in the middle of the query, the
    // field already holds the same text and is left alone, so the cursor stays in place.
    connect(&m_search, &QuickSearchModel::queryChanged, this, [this] {
        if (m_field->text() != m_search.query())
            m_field->setText(m_search.query());
    });
    connect(&m_search, &QuickSearchModel::resultsChanged, this, &QuickSearchView::showResults);
    connect(&m_search, &QuickSearchModel::selectionChanged, this, &QuickSearchView::showSelection);
    connect(&m_search, &QuickSearchModel::messageChanged, this, &QuickSearchView::showBanner);
    connect(&m_search.model(), &AppModel::engineStatusChanged, this, &QuickSearchView::showBanner);

    // The connections report later changes only, so the state the model already has is read once
    // here. showResults also shows the selection.
    m_field->setText(m_search.query());
    showResults();
    showBanner();
}

QWidget* QuickSearchView::makeHeader()
{
    auto* header = new QWidget(this);
    header->setFixedHeight(48);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(sideMargin, 0, sideMargin, 0);
    row->setSpacing(10);

    auto* glass = new QLabel(header);
    const qreal ratio = devicePixelRatioF();
    // The symbol is coloured and scaled once, with the palette and pixel ratio at construction.
    glass->setPixmap(tintedSymbol(QStringLiteral("magnifyingglass"), ViewStyle::secondary(palette()), 17, ratio));
    row->addWidget(glass);

    m_field = new QuickSearchField(header);
    m_field->setFixedHeight(28);
    row->addWidget(m_field, 1);

    m_count = new QLabel(header);
    m_count->setFont(ViewStyle::font(11));
    ViewStyle::makeSecondary(*m_count);
    row->addWidget(m_count);
    return header;
}

QWidget* QuickSearchView::makeBanner()
{
    m_banner = new BannerStrip(this);
    auto* row = new QHBoxLayout(m_banner);
    row->setContentsMargins(sideMargin, 8, sideMargin, 8);
    row->setSpacing(8);

    auto* warning = new QLabel(m_banner);
    warning->setPixmap(tintedSymbol(QStringLiteral("exclamationmark.triangle.fill"), ViewStyle::orange(palette()), 14,
                                    devicePixelRatioF()));
    row->addWidget(warning, 0, Qt::AlignTop);

    m_bannerText = plainLabel({}, ViewStyle::font(12), m_banner);
    m_bannerText->setWordWrap(true);
    row->addWidget(m_bannerText, 1);

    m_startButton = new QPushButton(QStringLiteral("Start Espanso"), m_banner);
    m_startButton->setFont(ViewStyle::font(11));
    // A click on the button must not take the keyboard from the search field.
    m_startButton->setFocusPolicy(Qt::NoFocus);
    connect(m_startButton, &QPushButton::clicked, this, [this] { m_search.model().startEngine(); });
    row->addWidget(m_startButton, 0, Qt::AlignVCenter);
    return m_banner;
}

QWidget* QuickSearchView::makeList()
{
    auto* section = new QWidget(this);
    auto* stack = new QVBoxLayout(section);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    m_list = new QScrollArea(section);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setWidgetResizable(true);
    // Keeps the keyboard in the field here too; the arrow keys reach the list through the model's
    // selection.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->viewport()->setAutoFillBackground(false);
    auto* rows = new QWidget(m_list);
    rows->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(rows);
    const int margin = QuickSearchPlacement::listMargin;
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(0);
    // One row for each result the list can hold, made hidden and reused. Row i shows result i, so
    // the index caught by the handlers is also the selection to set: a click on the third row
    // selects 2.
    for (int i = 0; i < QuickSearchModel::rowLimit; ++i) {
        auto* row = new QuickSearchRow(rows);
        row->hide();
        connect(row, &QuickSearchRow::clicked, this, [this, i] { m_search.setSelection(i); });
        connect(row, &QuickSearchRow::doubleClicked, this, [this, i](Qt::KeyboardModifiers modifiers) {
            // Neither insert nor openInEditor takes an index, so the row has to be selected first.
            m_search.setSelection(i);
            if (modifiers & Qt::ControlModifier)
                m_search.openInEditor();
            else
                m_search.insert();
        });
        column->addWidget(row);
        m_rows.append(row);
    }
    // Takes up spare height below the rows, which keeps them together at the top.
    column->addStretch(1);
    m_list->setWidget(rows);
    stack->addWidget(m_list);

    // Shares the section with the list; showResults makes one of the two visible at a time.
    m_emptyState = new QLabel(section);
    m_emptyState->setFont(ViewStyle::font(13));
    m_emptyState->setContentsMargins(sideMargin, 14, sideMargin, 14);
    ViewStyle::makeSecondary(*m_emptyState);
    stack->addWidget(m_emptyState);
    return section;
}

QWidget* QuickSearchView::makeFooter()
{
    auto* footer = new QWidget(this);
    footer->setFixedHeight(30);
    m_footerLayout = new QHBoxLayout(footer);
    m_footerLayout->setContentsMargins(sideMargin, 0, sideMargin, 0);
    m_footer = new QLabel(footerText(), footer);
    m_footer->setFont(ViewStyle::font(11));
    ViewStyle::makeSecondary(*m_footer);
    m_footerLayout->addWidget(m_footer);
    m_footerLayout->addStretch(1);
    return footer;
}

// Fills the reused rows from the model, then the count, the list's height and the empty text, and
// ends with the selection, which needs the rows already filled.
void QuickSearchView::showResults()
{
    const QList<QuickSearchItem>& results = m_search.results();
    const bool hasResults = !results.isEmpty();
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        QuickSearchRow& row = *m_rows[i];
        if (i < results.size()) {
            // setItem returns early when neither item nor selection changed, so a new query
            // repaints just the rows that differ.
            row.setItem(results[i], i == m_search.selection());
            row.show();
        } else {
            row.hide();
        }
    }
    m_count->setVisible(hasResults);
    m_count->setText(results.size() == 1 ? QStringLiteral("1 result")
                                         : QStringLiteral("%1 results").arg(results.size()));
    m_list->setVisible(hasResults);
    // Two results make the list 2 × 49 + 12 = 110 high. Seven or more give 330.5, rounded to 331,
    // and scroll.
    m_list->setFixedHeight(qRound(QuickSearchPlacement::listHeight(results.size())));
    m_emptyState->setVisible(!hasResults);
    m_emptyState->setText(m_search.emptyStateText().value_or(QString()));
    // The loop has already marked the selected row, so the row remembered from the old results is
    // forgotten instead of being updated again.
    m_shownSelection = -1;
    showSelection();
}

// Moves the highlight without going through the whole list, and updates the footer's hint. It
// relies on results not outnumbering the rows, since it looks up both by the same index.
void QuickSearchView::showSelection()
{
    const QList<QuickSearchItem>& results = m_search.results();
    const int selection = m_search.selection();
    // Going from 2 to 3 updates row 2 as unselected and row 3 as selected. After showResults the
    // first index is -1 and is skipped, as is an old index past the end of shorter results.
    for (const int index : {m_shownSelection, selection}) {
        if (index >= 0 && index < results.size())
            m_rows[index]->setItem(results[index], index == selection);
    }
    m_shownSelection = selection;
    // With margins of 0 the list scrolls just far enough to show the row, and stays still if it is
    // already in view.
    if (selection >= 0 && selection < results.size())
        m_list->ensureWidgetVisible(m_rows[selection], 0, 0);

    const std::optional<QString> hint = m_search.selectionHint();
    // The tag is replaced when its text changes and kept when the next item has the same hint.
    // Deleting it also takes it out of the footer's layout.
    if (m_hint && (!hint || m_hint->text() != *hint)) {
        delete m_hint;
        m_hint = nullptr;
    }
    if (hint && !m_hint) {
        m_hint = new Tag(*hint, Tag::Kind::yaml, m_footer->parentWidget());
        // Added after the stretch, so it stands at the right end of the footer.
        m_footerLayout->addWidget(m_hint);
    }
}

void QuickSearchView::showBanner()
{
    // Both the message and the engine's status feed the banner, so a change of either comes here
    // and works it out afresh.
    const std::optional<QuickSearchBanner> banner =
        QuickSearchBanner::of(m_search.message(), m_search.model().engineStatus());
    m_banner->setVisible(banner.has_value());
    // Hidden along with the banner; otherwise this line would lie right under the header's and
    // look like one of double thickness.
    m_bannerDivider->setVisible(banner.has_value());
    m_bannerText->setText(banner ? banner->text : QString());
    m_startButton->setVisible(banner && banner->offersStart);
}

} // namespace tavrin
