/*
 * Builds the two kinds of detail pane: one for all other applications and one for a single
 * application's config. Both put a header over a card of set switches and differ in the function
 * that turns a set into a row, with its state, its note and what a switch does. Switches and the
 * "Turn all off" box pass the wish to the model and leave the pane's own data alone. The
 * application's pane adds the options, the file's text and the help on detection.
 */
#include "TavrinUI/Views/Apps/AppsWindow.h"

#include "ConfigStore/AppFilter.h"
#include "TavrinUI/AppModel.h"
#include "TavrinUI/Views/Apps/AppIcon.h"
#include "TavrinUI/Views/Apps/SetSwitchView.h"
#include "TavrinUI/Views/Widgets/ElidedLabel.h"
#include "TavrinUI/Views/Widgets/SettingsCard.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin {

namespace {

QFrame* divider()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    // The text colour at 12 percent opacity, so the line stays faint on light and dark palettes
    // alike.
    QPalette painted = line->palette();
    QColor colour = painted.color(QPalette::WindowText);
    colour.setAlphaF(0.12f);
    painted.setColor(QPalette::WindowText, colour);
    line->setPalette(painted);
    return line;
}

QString lastComponent(const QString& id)
{
    // "match/mail.yml" gives "mail.yml"; an id without a slash comes back whole.
    return id.section(u'/', -1);
}

} // namespace

// Makes the header that both panes share and points m_detailTitle at the newest title. Its outer
// layout must remain a QHBoxLayout, because appDetail casts to that type to append its check box.
QWidget* AppsWindow::paneHeader(AppIcon* icon, const QString& title, QWidget* subtitle)
{
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    m_detailTitle = new QLabel(title);
    m_detailTitle->setTextFormat(Qt::PlainText);
    m_detailTitle->setFont(ViewStyle::font(17, QFont::Bold));
    lines->addWidget(m_detailTitle);
    lines->addWidget(subtitle);
    row->addLayout(lines, 1);
    return header;
}

// Lists the sets by kind, asking the given function for each set's row. The function is called
// while the card is built and is not kept, so it need not outlive this call; the callbacks inside
// the rows it returns do.
QWidget* AppsWindow::setsCard(const std::function<SetSwitchRow(const SnippetSet&)>& row) const
{
    auto* card = new SettingsCard;
    card->setObjectName(QStringLiteral("setsCard"));
    if (m_model.sets().isEmpty()) {
        QLabel* empty = ViewStyle::secondaryLine(QStringLiteral("There are no sets yet."), 13, nullptr);
        empty->setContentsMargins(12, 12, 12, 12);
        card->addRow(empty);
        return card;
    }
    const std::pair<QString, SnippetSet::Kind> groups[] = {
        {QStringLiteral("Abbreviation Sets"), SnippetSet::Kind::abbreviations},
        {QStringLiteral("Regular Expressions"), SnippetSet::Kind::regularExpressions},
        {QStringLiteral("Packages"), SnippetSet::Kind::package},
    };
    for (const auto& [title, kind] : groups) {
        const QList<SnippetSet> sets = m_model.sets(kind);
        // A kind without sets gets no heading either.
        if (sets.isEmpty())
            continue;
        QLabel* heading = ViewStyle::secondaryLine(title, 11, nullptr);
        heading->setFont(ViewStyle::font(11, QFont::DemiBold));
        heading->setContentsMargins(12, 10, 12, 6);
        card->addRow(heading);
        for (const SnippetSet& set : sets) {
            card->addRow(divider());
            card->addRow(new SetSwitchView(row(set)));
        }
        // A line closes each group that another may follow. Packages stand last in the array, so a
        // group added after them, or a new order, needs this condition changed.
        if (kind != SnippetSet::Kind::package)
            card->addRow(divider());
    }
    return card;
}

QWidget* AppsWindow::allOthersDetail()
{
    auto* pane = new QWidget;
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    auto* subtitle = new QLabel(QStringLiteral("config/default.yml + file names"));
    subtitle->setTextFormat(Qt::PlainText);
    subtitle->setFont(ViewStyle::monospaced(12));
    ViewStyle::makeSecondary(*subtitle);
    // "Other" is used only once some application has a config of its own.
    layout->addWidget(paneHeader(new AppIcon({}, QStringLiteral("square.grid.2x2.fill"), 40),
                                 m_model.appConfigs().isEmpty() ? QStringLiteral("All Applications")
                                                                : QStringLiteral("All Other Applications"),
                                 subtitle));
    layout->addWidget(setsCard([this](const SnippetSet& set) { return allOthersRow(set); }));
    QLabel* explanation = ViewStyle::secondaryLine(
        QStringLiteral("Unchecking a set here puts an underscore in front of its file name, which is how Espanso "
                       "leaves a file out. Add an application on the left to make exceptions for it."),
        12, nullptr);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);
    layout->addStretch(1);
    return pane;
}

SetSwitchRow AppsWindow::allOthersRow(const SnippetSet& set)
{
    QString note;
    if (set.isPackage())
        note = QStringLiteral("Installed packages are on everywhere. Turn one off per application.");
    else if (set.isEnabled)
        note = QStringLiteral("On");
    else
        note = QStringLiteral("Off · file is ") + lastComponent(set.id);
    // This pane is the baseline that applications are compared with, so its rows are not marked as
    // different and carry no tag. Packages are passed as disabled, since they can only be switched
    // per application. The set's id is copied because the callback runs long after the reference
    // is gone.
    return {set.name, m_model.isSet(set, std::nullopt), false, note, std::nullopt, set.isPackage(),
            [this, id = set.id](bool on) { m_model.setEnabled(on, id); }};
}

QString AppsWindow::note(const AppSetState& state, const SnippetSet& set)
{
    switch (state.kind) {
    case AppSetState::Kind::onHere:
        // A set that is off elsewhere has an underscore in its file name, so the name is shown to
        // explain the state, as in "_mail.yml".
        return QStringLiteral("On here, off elsewhere (file is ") + lastComponent(set.id) + u')';
    case AppSetState::Kind::offHere: return QStringLiteral("Off here, on elsewhere");
    // Leaves the switch for the shared text below, where packages get a longer note.
    case AppSetState::Kind::same: break;
    }
    return set.isPackage() ? QStringLiteral("Same as All Other Applications · unchecking excludes its folder")
                           : QStringLiteral("Same as All Other Applications");
}

// Compares the set's state in this application with its state everywhere else; only a difference
// gets a tag, which names the Espanso key that makes the exception. On here and off elsewhere
// gives "extra_includes", off here and on elsewhere "extra_excludes", and two equal states give no
// tag, whether both are on or off.
SetSwitchRow AppsWindow::setRow(const SnippetSet& set, const ConfigFile& file, bool isDisabled)
{
    const bool here = m_model.isSet(set, m_model.appConfig(file.path));
    const bool elsewhere = m_model.isSet(set, std::nullopt);
    const bool isDifferent = here != elsewhere;
    const AppSetState state = !isDifferent ? AppSetState::same(here)
                              : here       ? AppSetState::onHere()
                                           : AppSetState::offHere();
    std::optional<QString> tag;
    if (isDifferent)
        tag = here ? QStringLiteral("extra_includes") : QStringLiteral("extra_excludes");
    return {set.name, here, isDifferent, note(state, set), tag, isDisabled,
            [this, set, path = file.path](bool on) { m_model.setSet(on, set, path); }};
}

// Shows one filter even when the file has several, taking the class first, then the executable,
// then the title. A class filter that stands for a literal text is shown as that text; any other
// keeps its pattern behind the word "class".
QString AppsWindow::filterLine(const ConfigFile& file)
{
    QString filter;
    if (file.filterClass) {
        const std::optional<QString> literal = AppFilter::literal(*file.filterClass);
        filter = literal ? *literal : QStringLiteral("class ") + *file.filterClass;
    } else if (file.filterExec) {
        filter = QStringLiteral("exec ") + *file.filterExec;
    } else if (file.filterTitle) {
        filter = QStringLiteral("title ") + *file.filterTitle;
    }
    return filter + QStringLiteral(" · writes ") + file.path;
}

QWidget* AppsWindow::appDetail(const ConfigFile& file)
{
    const std::optional<AppIdentity> found = identity(file);
    const QString name = title(file);
    // The sentences about typing into the application name no file: where
    // the filter names no one application, they speak of "the application".
    const QString appName = found ? found->name : QStringLiteral("the application");
    const bool isDisabled = file.enable == false;

    auto* pane = new QWidget;
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);

    auto* filter = new ElidedLabel;
    filter->setElideMode(Qt::ElideMiddle);
    filter->setFont(ViewStyle::monospaced(12));
    filter->setText(filterLine(file));
    ViewStyle::makeSecondary(*filter);
    QWidget* header = paneHeader(new AppIcon(found ? found->icon : QIcon(), QStringLiteral("app.dashed"), 40), name, filter);
    m_turnAllOff = new QCheckBox(QStringLiteral("Turn all off"));
    m_turnAllOff->setObjectName(QStringLiteral("turnAllOff"));
    m_turnAllOff->setChecked(isDisabled);
    m_turnAllOff->setToolTip(QStringLiteral("Writes enable: false, so nothing expands in ") + appName
                             + QStringLiteral(". The choices below are kept."));
    // clicked comes from the user only, so setting the box back here does not call the handler
    // again. The box returns to the state the pane was built with, and shows the new one when a
    // pane is built from the changed file. It is set back before the model is called, as that call
    // may lead to a new pane.
    connect(m_turnAllOff, &QCheckBox::clicked, this, [this, isDisabled, path = file.path](bool off) {
        m_turnAllOff->setChecked(isDisabled);
        m_model.setAppConfigDisabled(off, path);
    });
    static_cast<QHBoxLayout*>(header->layout())->addWidget(m_turnAllOff, 0, Qt::AlignVCenter);
    layout->addWidget(header);

    // The file is captured by value and handed to setRow with the disabled state, so the rows
    // still show their choices while everything is turned off.
    layout->addWidget(setsCard([this, file, isDisabled](const SnippetSet& set) { return setRow(set, file, isDisabled); }));
    layout->addWidget(optionsDisclosure(file, name));
    // Without a known application there is no executable to give, and the overlaps are then looked
    // up by the file's path alone.
    layout->addWidget(fileSection(file, name, found ? found->executable : std::nullopt));
    layout->addWidget(divider());
    layout->addWidget(detectRow(appName));
    layout->addStretch(1);
    return pane;
}

QWidget* AppsWindow::detectRow(const QString& name)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* button = new QPushButton(QStringLiteral("Show what Espanso sees"));
    button->setObjectName(QStringLiteral("detectButton"));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    QPalette link = button->palette();
    link.setColor(QPalette::ButtonText, ViewStyle::blue(link));
    button->setPalette(link);
    // The button is the sender, so it still exists when its own click is handled; the name is
    // copied.
    connect(button, &QPushButton::clicked, this, [this, button, name] { showDetectHelp(*button, name); });
    layout->addWidget(button);
    layout->addStretch(1);
    layout->addWidget(ViewStyle::secondaryLine(QStringLiteral("Type #detect# in ") + name
                                                  + QStringLiteral(" to see its title, exec and class."),
                                              12, nullptr));
    return row;
}

void AppsWindow::showDetectHelp(QWidget& anchor, const QString& name)
{
    // At most one help popup is open at a time.
    if (m_detectHelp)
        return;
    m_detectHelp = new QFrame(this, Qt::Popup);
    m_detectHelp->setFrameShape(QFrame::StyledPanel);
    // Closing deletes the popup, and the destroyed handler below then clears the member. Without
    // both steps the check above would keep the help from opening a second time.
    m_detectHelp->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(m_detectHelp);
    layout->setContentsMargins(14, 14, 14, 14);
    auto* text = new QLabel(QStringLiteral("Click into a text field in ") + name
                            + QStringLiteral(" and type #detect#. Espanso shows a notification with the window "
                                             "title, the executable and the class it detected. The class is what "
                                             "this file's filter is compared with."));
    text->setTextFormat(Qt::PlainText);
    text->setFont(ViewStyle::font(12));
    text->setWordWrap(true);
    layout->addWidget(text);
    // The width is fixed before adjustSize, because the height of wrapped text depends on it.
    m_detectHelp->setFixedWidth(320);
    connect(m_detectHelp, &QObject::destroyed, this, [this] { m_detectHelp = nullptr; });
    m_detectHelp->adjustSize();
    // A popup is a window of its own and is moved in screen coordinates, here to the anchor's
    // lower left corner.
    m_detectHelp->move(anchor.mapToGlobal(QPoint(0, anchor.height())));
    m_detectHelp->show();
}

} // namespace tavrin
