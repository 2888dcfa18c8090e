#pragma once

#include "SnippetModel/SnippetVariable.h"

#include <QDateTime>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace tavrin {

class ModelClock;
class SheetField;
class SignedNumberField;

// The editor of a date variable: a live preview, format presets, the
// strftime format with buttons that append codes, the offset as days and
// hours, a locale and a time zone. It edits only the params "format",
// "offset", "locale" and "tz" of its copy of the variable, each in place,
// and hands the whole variable over after every change.
class DateForm : public QWidget {
    Q_OBJECT

public:
    using Change = std::function<void(const SnippetVariable&)>;

    struct LocaleChoice {
        QString tag;  // "en-GB"
        QString name; // "English (United Kingdom)"
    };
    struct FormatToken {
        QString label;
        QString code;
    };

    static constexpr std::chrono::milliseconds defaultRefreshInterval {30'000};

    // `supportsTimeZone`: whether the running Espanso reads "tz".
    DateForm(SnippetVariable variable, bool supportsTimeZone, const ModelClock& clock, Change onChange,
             QWidget* parent = nullptr);
    ~DateForm() override;

    const SnippetVariable& variable() const { return m_variable; }
    // A variable from outside, shown at once.
    void setVariable(const SnippetVariable& variable);

    // "format" as text; "" when missing or not a scalar. Writing stores a string.
    QString format() const;
    void setFormat(const QString& format);
    // "offset" in seconds, as the date chips read it.
    qint64 offset() const;
    // Writes days × 86400 + hours × 3600 seconds, or removes "offset" for 0.
    // A total beyond 64 bits writes nothing and answers false.
    bool setOffset(qint64 days, qint64 hours);
    std::optional<QString> textParam(const QString& key) const;
    void setTextParam(const QString& key, const std::optional<QString>& value);

    // What `format` inserts at `at` moved by `offset` seconds, in the
    // variable's locale and zone.
    QString previewText(const QString& format, qint64 offset, const QDateTime& at) const;
    // The line under the preview: the moment and the offset it adds.
    QString explanation(const QDateTime& at) const;
    // True while "Custom…" and no preset is highlighted.
    bool isCustom() const { return m_isCustom; }
    void chooseCustom();
    void choosePreset(qsizetype index);
    void appendCode(const QString& code);

    static const QStringList& presets();
    static const QList<FormatToken>& formatTokens();
    // Built once per process: language_REGION locales with display names in
    // the user's locale, sorted by name; the system's zone names in
    // code-point order.
    static const QList<LocaleChoice>& localeChoices();
    static const QStringList& timeZoneIdentifiers();

    void setRefreshInterval(std::chrono::milliseconds interval);

    QLabel* preview() const { return m_preview; }
    QLabel* explanationLabel() const { return m_explanation; }
    // The presets, then "Custom…".
    const QList<QRadioButton*>& presetOptions() const { return m_presetOptions; }
    QLineEdit* formatField() const { return m_formatField; }
    QToolButton* codeButton(const QString& label) const;
    SignedNumberField* daysField() const { return m_days; }
    SignedNumberField* hoursField() const { return m_hours; }
    SheetField* offsetRow() const { return m_offsetRow; }
    QComboBox* localePicker() const { return m_localePicker; }
    QComboBox* zonePicker() const { return m_zonePicker; }
    SheetField* zoneRow() const { return m_zoneRow; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildPreview();
    QWidget* buildPresets();
    QWidget* buildFormat();
    QWidget* buildOffsetAndLocale();
    QWidget* buildZone();
    void changed();
    void refresh();
    void refreshPicker(QComboBox& picker, const QString& key);
    void writeParam(const QString& key, const std::optional<ParamValue>& value);

    SnippetVariable m_variable;
    const bool m_supportsTimeZone;
    const ModelClock& m_clock;
    Change m_onChange;
    bool m_isCustom = false;
    QTimer m_timer;

    QLabel* m_preview = nullptr;
    QLabel* m_explanation = nullptr;
    QList<QRadioButton*> m_presetOptions;
    QLineEdit* m_formatField = nullptr;
    QList<QToolButton*> m_codeButtons;
    SheetField* m_offsetRow = nullptr;
    SignedNumberField* m_days = nullptr;
    SignedNumberField* m_hours = nullptr;
    QComboBox* m_localePicker = nullptr;
    QComboBox* m_zonePicker = nullptr;
    SheetField* m_zoneRow = nullptr;
};

} // namespace tavrin
