#pragma once

#include "SnippetModel/EngineOption.h"
#include "TavrinUI/Views/Settings/SettingsPage.h"

#include <QList>

class QLabel;
class QVBoxLayout;

namespace tavrin {

class AppModel;
class ChangedDot;
class OptionRow;
class SettingsCard;
class TokenRow;

// One Settings tab of Espanso's options ("Expansion", "Espanso UI",
// "Timing"): what file it writes, why nothing can be written when
// config/default.yml is missing or unreadable, a card of the tab's options,
// a card of its own for each list of tokens, and a preview of the lines the
// file writes for the tab right now. It holds no value of its own: each
// change of the config files redraws it from the model.
class EngineSettings : public SettingsPage {
    Q_OBJECT

public:
    EngineSettings(AppModel& model, EngineOption::Tab tab, QWidget* parent = nullptr);
    ~EngineSettings() override;

    EngineOption::Tab tab() const { return m_tab; }
    // The option cards: the one of the plain options, then one per token option.
    const QList<SettingsCard*>& cards() const { return m_cards; }
    const QList<OptionRow*>& optionRows() const { return m_optionRows; }
    const QList<TokenRow*>& tokenRows() const { return m_tokenRows; }
    // Shown while the file can't be edited.
    QWidget* banner() const { return m_banner; }
    // The preview's texts: its heading, then each line.
    QStringList previewTexts() const;
    ChangedDot* previewDot() const { return m_previewDot; }

    // Why the file can't be edited, or none when it can.
    static std::optional<QString> bannerText(const AppModel& model);

    void refresh();

private:
    QWidget* makeHeader();
    QWidget* makePreview();

    AppModel& m_model;
    const EngineOption::Tab m_tab;
    QWidget* m_banner;
    QLabel* m_bannerText;
    QList<SettingsCard*> m_cards;
    QList<OptionRow*> m_optionRows;
    QList<TokenRow*> m_tokenRows;
    ChangedDot* m_previewDot = nullptr;
    QVBoxLayout* m_previewLines = nullptr;
};

} // namespace tavrin
