/*
 * Builds a settings tab once, then redraws only the parts that can change. The constructor sorts
 * the tab's options into cards and keeps pointers to the cards, banner and preview; refresh asks
 * the model for the editing state and the written lines and updates those widgets. It runs at the
 * end of construction and again on each configFilesChanged. The banner and the enabled state of
 * the cards follow the same model test, so a shown banner goes with disabled cards.
 */
#include "TavrinUI/Views/Settings/EngineSettings.h"

#include "TavrinUI/AppModel.h"
#include "TavrinUI/Views/Settings/ChangedDot.h"
#include "TavrinUI/Views/Settings/OptionRow.h"
#include "TavrinUI/Views/Settings/TokenRow.h"
#include "TavrinUI/Views/Widgets/SettingsCard.h"
#include "TavrinUI/Views/Widgets/SymbolIcon.h"
#include "TavrinUI/Views/Widgets/Tag.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tavrin {

EngineSettings::EngineSettings(AppModel& model, EngineOption::Tab tab, QWidget* parent)
    : SettingsPage(std::nullopt, parent)
    , m_model(model)
    , m_tab(tab)
{
    addContent(makeHeader());

    m_banner = new QWidget;
    auto* bannerLine = new QHBoxLayout(m_banner);
    bannerLine->setContentsMargins(0, 0, 0, 0);
    bannerLine->setSpacing(6);
    auto* warning = new QLabel;
    warning->setPixmap(symbolIcon(QStringLiteral("exclamationmark.triangle")).pixmap(16, 16));
    bannerLine->addWidget(warning, 0, Qt::AlignTop);
    m_bannerText = new QLabel;
    m_bannerText->setWordWrap(true);
    QPalette orange = m_bannerText->palette();
    orange.setColor(QPalette::WindowText, ViewStyle::orange(orange));
    m_bannerText->setPalette(orange);
    bannerLine->addWidget(m_bannerText, 1);
    addContent(m_banner);

    QList<EngineOption> plain;
    QList<EngineOption> tokens;
    // The conditional picks the list to append to, so both lists keep the order of
    // EngineOption::options. Only options whose kind holds Tokens go to the second one.
    for (const EngineOption& option : EngineOption::options(m_tab))
        (std::holds_alternative<EngineOption::Tokens>(option.kind) ? tokens : plain).append(option);

    if (!plain.isEmpty()) {
        auto* card = new SettingsCard;
        for (const EngineOption& option : plain) {
            // The last argument is false only for the option with the last key, so three plain
            // options pass true, true, false. The test rests on keys being unique within the tab.
            auto* row = new OptionRow(m_model, option, option.key != plain.last().key);
            card->addRow(row);
            m_optionRows.append(row);
        }
        m_cards.append(card);
        addContent(card);
    }
    for (const EngineOption& option : tokens) {
        auto* card = new SettingsCard;
        auto* row = new TokenRow(m_model, option);
        card->addRow(row);
        m_tokenRows.append(row);
        m_cards.append(card);
        addContent(card);
    }

    if (m_tab == EngineOption::Tab::timing) {
        auto* note = new QLabel(
            QStringLiteral("These are for apps that lose or scramble characters. Most people never need them."));
        note->setWordWrap(true);
        note->setFont(ViewStyle::font(11));
        ViewStyle::makeSecondary(*note);
        addContent(note);
    }
    addContent(makePreview());

    connect(&m_model, &AppModel::configFilesChanged, this, &EngineSettings::refresh);
    // Needs the banner, cards and preview in place, since it writes to them without a null test;
    // until it runs, the banner has no text and the preview no lines.
    refresh();
}

EngineSettings::~EngineSettings()
{
    // Done here because the QWidget base deletes the children only after this class's members are
    // gone; anything a focus change sets off now still finds the object whole.
    releaseFocus(*this);
}

QWidget* EngineSettings::makeHeader()
{
    auto* header = new QWidget;
    auto* line = new QHBoxLayout(header);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    auto* writes = new QLabel(QStringLiteral("Writes"));
    writes->setFont(ViewStyle::font(12));
    line->addWidget(writes);
    line->addWidget(new Tag(QStringLiteral("config/default.yml"), Tag::Kind::yaml));
    auto* rule = new QLabel(QStringLiteral("Options you never change are not written, so Espanso’s default applies."));
    rule->setFont(ViewStyle::font(12));
    rule->setWordWrap(true);
    ViewStyle::makeSecondary(*rule);
    line->addWidget(rule, 1);
    return header;
}

QWidget* EngineSettings::makePreview()
{
    auto* preview = new QWidget;
    auto* row = new QHBoxLayout(preview);
    row->setContentsMargins(6, 10, 12, 10);
    row->setSpacing(8);
    m_previewDot = new ChangedDot;
    m_previewDot->setDimmedWhenOff(true);
    // This dot stays visible when off, and the text beside it already says whether anything
    // changed, so the name set by ChangedDot is cleared.
    m_previewDot->setAccessibleName(QString());
    row->addWidget(m_previewDot, 0, Qt::AlignTop);
    m_previewLines = new QVBoxLayout;
    m_previewLines->setSpacing(3);
    row->addLayout(m_previewLines, 1);
    return preview;
}

std::optional<QString> EngineSettings::bannerText(const AppModel& model)
{
    // Asked first, so a missing default config is reported only when the model also refuses
    // editing.
    if (model.canEditDefaultConfig())
        return std::nullopt;
    if (!model.defaultConfig())
        return QStringLiteral("There is no config/default.yml in the config folder.");
    return QStringLiteral("config/default.yml can’t be read. Fix it in a text editor first.");
}

QStringList EngineSettings::previewTexts() const
{
    QStringList texts;
    for (int i = 0; i < m_previewLines->count(); ++i) {
        if (const auto* label = qobject_cast<QLabel*>(m_previewLines->itemAt(i)->widget()))
            texts.append(label->text());
    }
    return texts;
}

void EngineSettings::refresh()
{
    const std::optional<QString> banner = bannerText(m_model);
    m_bannerText->setText(banner.value_or(QString()));
    m_banner->setVisible(banner.has_value());
    for (SettingsCard* card : m_cards)
        card->setEnabled(m_model.canEditDefaultConfig());

    const QStringList entries = m_model.optionEntries(m_tab);
    m_previewDot->setOn(!entries.isEmpty());
    // takeAt hands over the layout item, which does not own its widget, so both are deleted; on an
    // empty layout it returns null and ends the loop.
    while (QLayoutItem* item = m_previewLines->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto addLine = [this](const QString& text, bool isFileLine) {
        auto* label = new QLabel(text);
        // Keeps QLabel from detecting rich text, so an entry that contains HTML-like tags shows
        // them as written.
        label->setTextFormat(Qt::PlainText);
        label->setFont(isFileLine ? ViewStyle::monospaced(12) : ViewStyle::font(12));
        if (isFileLine)
            label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        else
            label->setWordWrap(true);
        m_previewLines->addWidget(label);
    };
    if (entries.isEmpty())
        addLine(QStringLiteral("Nothing on this tab is written to the file right now."), false);
    else if (entries.size() == 1)
        addLine(QStringLiteral("Changed from default. The only line this tab writes right now:"), false);
    else
        addLine(QStringLiteral("Changed from default. The lines this tab writes right now:"), false);
    for (const QString& entry : entries)
        addLine(entry, true);
}

} // namespace tavrin
