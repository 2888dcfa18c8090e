/*
 * Builds the collapsible section of option rows for one application's config, and carries typed
 * but uncommitted text from one pane to the next. typedOptions has to read the old pane while it
 * still exists, and keepTypedOptions then fills the new one, matching rows by identity. Whether
 * the section is open is kept in the window, so it outlasts the widgets.
 */
#include "TavrinUI/Views/Apps/AppsWindow.h"

#include "TavrinUI/AppModel.h"
#include "TavrinUI/Views/Apps/AppOptionRow.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace tavrin {

QString AppsWindow::optionsSummary(const ConfigFile& file)
{
    const QStringList& keys = AppModel::appOptionKeys();
    // Only the option keys are counted; other values in the file do not show in the number.
    const auto written = std::count_if(keys.begin(), keys.end(), [&](const QString& key) { return file.values.contains(key); });
    return keys.join(QStringLiteral(", "))
           + (written > 0 ? QStringLiteral(" · ") + QString::number(written) + QStringLiteral(" set here")
                          : QStringLiteral(" · all inherited from default.yml"));
}

namespace {

QString identityOf(const AppOptionRow& row)
{
    // The file's value is part of the identity on purpose. If it changes from 5 to 8 between two
    // panes, the old text finds no match and the new row shows 8 instead of a stale entry.
    return row.path() + row.key() + row.value().value_or(QString());
}

} // namespace

std::map<QString, QString> AppsWindow::typedOptions(const QWidget* pane)
{
    std::map<QString, QString> typed;
    if (!pane)
        return typed;
    for (const AppOptionRow* row : pane->findChildren<AppOptionRow*>())
        typed.emplace(identityOf(*row), row->text());
    return typed;
}

void AppsWindow::keepTypedOptions(QWidget* pane, const std::map<QString, QString>& typed)
{
    for (AppOptionRow* row : pane->findChildren<AppOptionRow*>()) {
        const auto kept = typed.find(identityOf(*row));
        // Only the field's text is restored; nothing is committed, so the file is written no
        // sooner than Return is pressed.
        if (kept != typed.end())
            row->setText(kept->second);
    }
}

QWidget* AppsWindow::optionsDisclosure(const ConfigFile& file, const QString& name)
{
    auto* disclosure = new QWidget;
    auto* layout = new QVBoxLayout(disclosure);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    auto* label = new QHBoxLayout;
    label->setSpacing(12);
    auto* toggle = new QToolButton;
    toggle->setObjectName(QStringLiteral("advancedToggle"));
    toggle->setText(QStringLiteral("Advanced for ") + name);
    toggle->setFont(ViewStyle::font(12, QFont::DemiBold));
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle->setAutoRaise(true);
    toggle->setCheckable(true);
    toggle->setChecked(m_showsAdvanced);
    toggle->setArrowType(m_showsAdvanced ? Qt::DownArrow : Qt::RightArrow);
    label->addWidget(toggle);
    // Five keys and a count: it wraps beside the toggle rather than widen the pane.
    QLabel* summary = ViewStyle::secondaryText(optionsSummary(file), 12, nullptr);
    summary->setObjectName(QStringLiteral("advancedSummary"));
    label->addWidget(summary, 1);
    layout->addLayout(label);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("advancedContent"));
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 8, 0, 0);
    rows->setSpacing(8);
    for (const QString& key : AppModel::appOptionKeys()) {
        const auto value = file.values.constFind(key);
        // A key the file lacks is passed as no value, which the row keeps apart from a key written
        // with an empty one. The callback holds copies of the key and the path, as it outlives
        // this loop and the file reference.
        rows->addWidget(new AppOptionRow(
            file.path, key, value == file.values.cend() ? std::nullopt : std::optional(*value), m_model.defaultOptionValue(key),
            [this, key, path = file.path](const std::optional<ConfigValue>& written) {
                m_model.setAppOption(key, written, path);
            }));
    }
    rows->addWidget(ViewStyle::secondaryLine(QStringLiteral("An empty field uses the value from default.yml, shown in grey."), 11, nullptr));
    content->setVisible(m_showsAdvanced);
    layout->addWidget(content);

    // Connected after the toggle got its first state, so restoring an open section does not run
    // the handler. Closing only hides the rows, and findChildren still reaches what was typed into
    // them.
    connect(toggle, &QToolButton::toggled, this, [this, toggle, content](bool open) {
        m_showsAdvanced = open;
        toggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        content->setVisible(open);
    });
    return disclosure;
}

} // namespace tavrin
