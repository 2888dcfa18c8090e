/*
 * Shows one set's global variables in a table and turns the footer's buttons into changes of that
 * set. The set is looked up in the model by its id at each use, and refresh() rebuilds the rows
 * from it when the model's sets change. Adding or editing stores a request, whose change signal
 * drives the sheet presenter; the sheet hands its result to saveEditedGlobalVariable(). Changes go
 * through save(), which gives the model the whole new list, keeps the error it returns and
 * refreshes. The selection is held by name, so it outlives the rows.
 */
#include "TavrinUI/Views/SetInfo/GlobalVariablesSection.h"

#include "SnippetModel/MatchDraft.h"
#include "TavrinUI/AppModel.h"
#include "TavrinUI/Views/DynamicContent/VariableSheet.h"
#include "TavrinUI/Views/DynamicContent/VariableSheetPresenter.h"
#include "TavrinUI/Views/SetInfo/SectionHeading.h"
#include "TavrinUI/Views/Widgets/EditorFrame.h"
#include "TavrinUI/Views/Widgets/Note.h"
#include "TavrinUI/Views/Widgets/Tone.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tavrin {

namespace {

constexpr int nameWidth = 110;
constexpr int typeWidth = 80;
constexpr int cellSpacing = 8;
constexpr int sidePadding = 10;
// Rows shown before the table scrolls, so that the whole sheet fits on a
// screen 800 pixels high.
constexpr int visibleRows = 3;

// The text of one item of a list parameter: a scalar's text, a map's
// scalar "label", else an ellipsis.
QString itemText(const ParamValue& item)
{
    if (const std::optional<QString> text = item.text())
        return *text;
    // A map without a scalar label, or an item that is neither scalar nor map, falls through to
    // the ellipsis; a map with label "Yes" and id "y" gives "Yes".
    if (const std::optional<QList<ParamEntry>> entries = item.entries()) {
        const std::optional<ParamValue> label = ParamEntry::valueFor(QStringLiteral("label"), *entries);
        if (label && label->text())
            return *label->text();
    }
    return QStringLiteral("…");
}

QFrame* divider()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

QColor withAlpha(QColor colour, float alpha)
{
    colour.setAlphaF(alpha);
    return colour;
}

} // namespace

GlobalVariablesSection::GlobalVariablesSection(AppModel& model, QString setID, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_setID(std::move(setID))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(new SectionHeading(QStringLiteral("Global variables · available to every item in this set"),
                                         SectionHeading::TagText {QStringLiteral("global_vars"), Tag::Kind::yaml}));
    // tableBox() also builds the footer, and refresh() below writes to the table, the footer and
    // the error note, so all of them must exist before it runs.
    layout->addWidget(tableBox());
    m_errorNote = new Note;
    layout->addWidget(m_errorNote);
    connect(&m_model, &AppModel::setsChanged, this, &GlobalVariablesSection::refresh);
    presentVariableSheets();
    refresh();
}

void GlobalVariablesSection::presentVariableSheets()
{
    // The sheet checks a name against the set's names only, and offers no
    // removal: the table's remove button does that.
    m_variableSheets = new VariableSheetPresenter(
        *this,
        [this](const VariableRequest& request, QWidget& parent) {
            // The names are gathered when the sheet is made, and the request is copied into the
            // save callback, which needs its originalName to tell an edit from an addition.
            return new VariableSheet(
                m_model, request, takenVariableNames(),
                [this, request](const SnippetVariable& variable) { return saveEditedGlobalVariable(variable, request); },
                VariableSheet::Remove(), &parent);
        },
        [this](const QUuid& id) {
            // The id check keeps a call for an earlier request from clearing the one that is open
            // now.
            if (m_variableRequest && m_variableRequest->id == id)
                setVariableRequest(std::nullopt);
        });
    connect(this, &GlobalVariablesSection::variableRequestChanged, m_variableSheets,
            [this] { m_variableSheets->follow(m_variableRequest); });
}

VariableSheet* GlobalVariablesSection::variableSheet() const
{
    return m_variableSheets->sheet();
}

const SnippetSet* GlobalVariablesSection::set() const
{
    return m_model.setWithID(m_setID);
}

bool GlobalVariablesSection::isEditable() const
{
    const SnippetSet* set = this->set();
    return set && !set->isPackage() && set->globalVariablesAreEditable;
}

QList<SnippetVariable> GlobalVariablesSection::variables() const
{
    const SnippetSet* set = this->set();
    // A missing set gives an empty list, so refresh() then draws an empty table. The list is a
    // copy: changing it leaves the set alone until save().
    return set ? set->globalVariableList : QList<SnippetVariable>();
}

QSet<QString> GlobalVariablesSection::takenVariableNames() const
{
    QSet<QString> names;
    for (const SnippetVariable& variable : variables())
        names.insert(variable.name);
    return names;
}

QWidget* GlobalVariablesSection::tableBox()
{
    auto* box = new EditorFrame;
    // The cast is unchecked, so EditorFrame's layout has to be a QVBoxLayout.
    auto* layout = static_cast<QVBoxLayout*>(box->layout());
    layout->setSpacing(0);

    m_table = new QTreeWidget;
    m_table->setColumnCount(3);
    m_table->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("Value")});
    m_table->setRootIsDecorated(false);
    m_table->setUniformRowHeights(true);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setAlternatingRowColors(true);
    m_table->setAllColumnsShowFocus(true);
    m_table->setTextElideMode(Qt::ElideRight);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows are selected by name, by the section, never by the view itself.
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setFont(ViewStyle::monospaced(12));
    m_table->setAccessibleName(QStringLiteral("Global variables"));
    QHeaderView* header = m_table->header();
    header->setFont(ViewStyle::font(11, QFont::DemiBold));
    QPalette headerColours = header->palette();
    headerColours.setColor(QPalette::ButtonText, ViewStyle::secondary(headerColours));
    header->setPalette(headerColours);
    header->setSectionsMovable(false);
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    header->setSectionResizeMode(1, QHeaderView::Fixed);
    header->setStretchLastSection(true);
    // The name column is 10 + 110 + 4 = 124 pixels wide and the type column 80 + 8 = 88; the value
    // column stretches over the rest.
    header->resizeSection(0, sidePadding + nameWidth + cellSpacing / 2);
    header->resizeSection(1, typeWidth + cellSpacing);
    QPalette colours = m_table->palette();
    colours.setColor(QPalette::AlternateBase, withAlpha(colours.color(QPalette::Text), 0.04f));
    colours.setColor(QPalette::Highlight, withAlpha(colours.color(QPalette::Highlight), 0.22f));
    colours.setColor(QPalette::HighlightedText, colours.color(QPalette::Text));
    m_table->setPalette(colours);
    layout->addWidget(m_table);

    m_emptyText = new QLabel(QStringLiteral("This set has no global variables."));
    m_emptyText->setFont(ViewStyle::font(12));
    m_emptyText->setContentsMargins(sidePadding, 6, sidePadding, 6);
    ViewStyle::makeSecondary(*m_emptyText);
    layout->addWidget(m_emptyText);
    layout->addWidget(divider());
    // Built before the connections below, whose handlers reach showSelection() and so the footer's
    // buttons.
    layout->addWidget(footer());

    // Follows the keyboard as well as the mouse. The item is null when the table has no current
    // row; the selection then stays as it was.
    connect(m_table, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item)
            setSelectedVariable(item->text(0));
    });
    connect(m_table, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { setSelectedVariable(item->text(0)); });
    connect(m_table, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        setSelectedVariable(item->text(0));
        // Only the footer is disabled for a set that can't be edited, so the table has to check
        // for itself. The row's index serves as the index into variables(), as refresh() adds the
        // rows in that order.
        if (isEditable())
            openVariableEditor(VariableRequest {QUuid::createUuid(), variables().value(m_table->indexOfTopLevelItem(item)),
                                                item->text(0)});
    });
    return box;
}

QWidget* GlobalVariablesSection::footer()
{
    m_footerBar = new QWidget;
    auto* row = new QHBoxLayout(m_footerBar);
    row->setContentsMargins(sidePadding, 5, sidePadding, 5);
    row->setSpacing(10);

    m_addMenu = new QMenu(m_footerBar);
    const std::pair<QString, QString> kinds[] = {
        {QStringLiteral("Text…"), QStringLiteral("echo")},
        {QStringLiteral("Date/Time…"), QStringLiteral("date")},
        {QStringLiteral("Clipboard"), QStringLiteral("clipboard")},
        {QStringLiteral("Script…"), QStringLiteral("script")},
        {{}, {}},
        {QStringLiteral("Choice Dialog…"), QStringLiteral("choice")},
        {QStringLiteral("Random Text…"), QStringLiteral("random")},
        {QStringLiteral("Shell Command…"), QStringLiteral("shell")},
    };
    for (const auto& [title, type] : kinds) {
        if (title.isEmpty())
            m_addMenu->addSeparator();
        else
            m_addMenu->addAction(title, this, [this, type] { addGlobalVariable(type); });
    }
    m_addButton = new QToolButton;
    // Drawn as text, which every desktop has a glyph for.
    m_addButton->setText(QStringLiteral("+"));
    m_addButton->setMenu(m_addMenu);
    m_addButton->setPopupMode(QToolButton::InstantPopup);
    m_addButton->setAutoRaise(true);
    m_addButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    m_addButton->setToolTip(QStringLiteral("Add a global variable"));
    m_addButton->setAccessibleName(QStringLiteral("Add a global variable"));

    m_removeButton = new QToolButton;
    m_removeButton->setText(QStringLiteral("−"));
    m_removeButton->setAutoRaise(true);
    m_removeButton->setToolTip(QStringLiteral("Remove the selected variable"));
    m_removeButton->setAccessibleName(QStringLiteral("Remove the selected variable"));

    m_editButton = new QToolButton;
    m_editButton->setText(QStringLiteral("Edit…"));
    m_editButton->setAutoRaise(true);

    m_footerNote = new QLabel;
    m_footerNote->setTextFormat(Qt::PlainText);
    QPalette tertiary = m_footerNote->palette();
    tertiary.setColor(QPalette::WindowText, toneColour(Tone::tertiary, tertiary));
    m_footerNote->setPalette(tertiary);

    m_addButton->setFont(ViewStyle::font(15, QFont::Bold));
    m_removeButton->setFont(ViewStyle::font(15, QFont::Bold));
    m_editButton->setFont(ViewStyle::font(11));
    m_footerNote->setFont(ViewStyle::font(11));
    row->addWidget(m_addButton);
    row->addWidget(m_removeButton);
    row->addWidget(m_editButton);
    row->addStretch(1);
    row->addWidget(m_footerNote);
    connect(m_removeButton, &QToolButton::clicked, this, &GlobalVariablesSection::removeSelectedGlobalVariable);
    connect(m_editButton, &QToolButton::clicked, this, &GlobalVariablesSection::editSelectedGlobalVariable);
    return m_footerBar;
}

void GlobalVariablesSection::refresh()
{
    const QList<SnippetVariable> variables = this->variables();
    // Rows made anew select nothing of themselves.
    const QSignalBlocker quiet(m_table);
    m_table->clear();
    const int rowHeight = QFontMetrics(m_table->font()).height() + 10;
    for (const SnippetVariable& variable : variables) {
        auto* item = new QTreeWidgetItem({variable.name, variable.type, globalVariableSummary(variable)});
        item->setSizeHint(0, QSize(0, rowHeight));
        m_table->addTopLevelItem(item);
    }
    const int rows = std::min(int(variables.size()), visibleRows);
    // With 5 variables the height fits the header and 3 rows, and the rest scroll; with none only
    // the header is left, over the empty text. This relies on each row having the height set
    // above.
    m_table->setFixedHeight(m_table->header()->sizeHint().height() + rows * rowHeight);
    m_emptyText->setVisible(variables.isEmpty());

    const bool editable = isEditable();
    m_footerBar->setEnabled(editable);
    m_footerNote->setText(editable ? QStringLiteral("Use one in an expansion by typing {{name}}.")
                                   : QStringLiteral("Written in a way the app can't change. Edit the file."));
    if (m_variableError)
        m_errorNote->setContent(*m_variableError, QStringLiteral("exclamationmark.circle"), Tone::red);
    m_errorNote->setVisible(m_variableError.has_value());
    showSelection();
}

// Enables the footer's buttons and marks the rows from m_selectedVariable alone. It has to run
// after a change of that name and after the rows are rebuilt, since new rows start unselected.
void GlobalVariablesSection::showSelection()
{
    m_removeButton->setEnabled(m_selectedVariable.has_value());
    m_editButton->setEnabled(m_selectedVariable.has_value());
    for (int row = 0; row < m_table->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = m_table->topLevelItem(row);
        item->setSelected(m_selectedVariable && item->text(0) == *m_selectedVariable);
    }
}

void GlobalVariablesSection::setSelectedVariable(std::optional<QString> name)
{
    m_selectedVariable = std::move(name);
    showSelection();
}

void GlobalVariablesSection::setVariableRequest(std::optional<VariableRequest> request)
{
    // Stored before the signal, whose handler reads m_variableRequest. No value means that no
    // sheet is asked for.
    m_variableRequest = std::move(request);
    Q_EMIT variableRequestChanged();
}

void GlobalVariablesSection::openVariableEditor(VariableRequest request)
{
    setVariableRequest(std::move(request));
}

void GlobalVariablesSection::save(const QList<SnippetVariable>& variables)
{
    // Each save overwrites the error, so a success takes away the message of an earlier failure. A
    // refresh that the model's own signal sets off during this call still sees the old error; the
    // refresh below puts that right.
    m_variableError = m_model.saveGlobalVariables(variables, m_setID);
    // A failed save changes no set, so nothing else redraws the message.
    refresh();
}

// Prepares a variable with an unused name and, for a date or a text, a starting parameter. A
// clipboard variable is saved at once; the other types go to the sheet without an original name,
// and are appended to the set only when the sheet saves.
void GlobalVariablesSection::addGlobalVariable(const QString& type)
{
    SnippetVariable variable;
    variable.name = MatchDraft().unusedName(SnippetVariable::chipLabel(type), takenVariableNames());
    variable.type = type;
    if (type == u"date")
        ParamEntry::set(ParamValue::string(QStringLiteral("%Y-%m-%d")), QStringLiteral("format"), variable.params);
    else if (type == u"echo")
        ParamEntry::set(ParamValue::string(QString()), QStringLiteral("echo"), variable.params);
    if (type != u"clipboard") {
        openVariableEditor(VariableRequest {QUuid::createUuid(), variable, std::nullopt});
        return;
    }
    save(variables() << variable);
    setSelectedVariable(variable.name);
}

void GlobalVariablesSection::removeSelectedGlobalVariable()
{
    if (!m_selectedVariable)
        return;
    QList<SnippetVariable> kept = variables();
    kept.removeIf([&](const SnippetVariable& variable) { return variable.name == *m_selectedVariable; });
    // Cleared after the filter, which reads it, and before save(), whose refresh then draws the
    // buttons disabled and no row marked.
    m_selectedVariable.reset();
    save(kept);
}

void GlobalVariablesSection::editSelectedGlobalVariable()
{
    if (!m_selectedVariable)
        return;
    // The variable is read afresh from the set, so the sheet starts from its present values;
    // nothing opens if the name is gone.
    for (const SnippetVariable& variable : variables()) {
        if (variable.name == *m_selectedVariable) {
            openVariableEditor(VariableRequest {QUuid::createUuid(), variable, variable.name});
            return;
        }
    }
}

// The save callback of the sheet. The variable replaces the one the request began from, in its old
// place, so a rename keeps the order: with [a, b] and the original name a, saving c gives [c, b].
// A request without an original name, or whose original has vanished, appends instead. Gives back
// the error, or no value on success.
std::optional<QString> GlobalVariablesSection::saveEditedGlobalVariable(const SnippetVariable& variable,
                                                                        const VariableRequest& request)
{
    QList<SnippetVariable> list = variables();
    auto original = std::find_if(list.begin(), list.end(), [&](const SnippetVariable& candidate) {
        return request.originalName && candidate.name == *request.originalName;
    });
    if (original != list.end())
        *original = variable;
    else
        list.append(variable);
    // Set before save(), so that its refresh marks the row under the new name.
    m_selectedVariable = variable.name;
    save(list);
    return m_variableError;
}

// Picks the text of the Value column. The first of echo, format, cmd and trigger found as a scalar
// wins, even when empty; then the first of args, choices and values that is a list; then one of
// the remaining scalars.
QString GlobalVariablesSection::globalVariableSummary(const SnippetVariable& variable)
{
    const QMap<QString, QString> scalars = variable.scalarParams();
    for (const char* key : {"echo", "format", "cmd", "trigger"}) {
        if (const auto found = scalars.constFind(QLatin1String(key)); found != scalars.cend())
            return *found;
    }
    for (const char* key : {"args", "choices", "values"}) {
        const std::optional<ParamValue> value = ParamEntry::valueFor(QLatin1String(key), variable.params);
        const std::optional<QList<ParamValue>> items = value ? value->listValue() : std::nullopt;
        if (!items)
            continue;
        QStringList texts;
        for (const ParamValue& item : *items)
            texts.append(itemText(item));
        // Args are joined like a command line, "-c" and "ls" as "-c ls"; the others get commas, as
        // in "a, b". An empty list ends the search too, with an empty text.
        return texts.join(qstrcmp(key, "args") == 0 ? QStringLiteral(" ") : QStringLiteral(", "));
    }
    // The smallest text in string order is taken, so the same parameters give the same summary:
    // "zebra" and "apple" give "apple". Without scalars the summary is empty.
    const QList<QString> texts = scalars.values();
    return texts.isEmpty() ? QString() : *std::min_element(texts.begin(), texts.end());
}

} // namespace tavrin
