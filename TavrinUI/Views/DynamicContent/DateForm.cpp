/*
 * Builds the date editor and keeps its widgets in step with one stored variable. An edit goes
 * through setFormat, setOffset or setTextParam into writeParam, which changes m_variable, hands it
 * to the owner and ends in refresh; refresh then rewrites the widgets from m_variable. The line
 * edit and picker signals used here fire for user actions and not for values set by code, so that
 * rewrite doesn't come back as another write. The Custom highlight is no part of the variable and
 * lives in m_isCustom. A timer repeats refresh so that the shown times move on.
 */
#include "TavrinUI/Views/DynamicContent/DateForm.h"

#include "SnippetModel/DateParams.h"
#include "SnippetModel/ExpansionPreview.h"
#include "TavrinUI/ModelClock.h"
#include "TavrinUI/Views/DynamicContent/ElidedRadioButton.h"
#include "TavrinUI/Views/DynamicContent/SheetField.h"
#include "TavrinUI/Views/DynamicContent/SignedNumberField.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrin {

namespace {

const QString formatKey = QStringLiteral("format");
const QString offsetKey = QStringLiteral("offset");
const QString localeKey = QStringLiteral("locale");
const QString zoneKey = QStringLiteral("tz");

QString offsetTag(qint64 offset)
{
    return offset == 0 ? QStringLiteral("no offset") : QStringLiteral("offset: ") + QString::number(offset);
}

QString zoneTitle(bool supportsTimeZone)
{
    return supportsTimeZone ? QStringLiteral("Time zone · Espanso 2.3+")
                            : QStringLiteral("Time zone · needs Espanso 2.3 or later");
}

// Row 0 carries no item data, which the activated handlers read as "remove the param". Row 1 is
// the divider, so the real choices start at row 2; refreshPicker counts on this layout.
QComboBox* picker(const QString& label, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setAccessibleName(label);
    box->addItem(QStringLiteral("Same as the system"));
    box->insertSeparator(1);
    return box;
}

} // namespace

const QStringList& DateForm::presets()
{
    static const QStringList list {QStringLiteral("%b %e, %Y"), QStringLiteral("%m/%d/%Y"), QStringLiteral("%Y-%m-%d"),
                                   QStringLiteral("%A, %B %e, %Y"), QStringLiteral("%I:%M %p")};
    return list;
}

const QList<DateForm::FormatToken>& DateForm::formatTokens()
{
    static const QList<FormatToken> tokens {
        {QStringLiteral("Weekday"), QStringLiteral("%A")}, {QStringLiteral("Month"), QStringLiteral("%B")},
        {QStringLiteral("Day"), QStringLiteral("%e")},     {QStringLiteral("Year"), QStringLiteral("%Y")},
        {QStringLiteral("Hour"), QStringLiteral("%H")},    {QStringLiteral("Minute"), QStringLiteral("%M")},
        {QStringLiteral("AM/PM"), QStringLiteral("%p")},
    };
    return tokens;
}

// The clock is held by reference and read at each refresh, so it must outlive the form. The
// builders fill the widget pointers that refresh uses without a null check, which is why all five
// run before the timer starts and before the first refresh.
DateForm::DateForm(SnippetVariable variable, bool supportsTimeZone, const ModelClock& clock, Change onChange,
                   QWidget* parent)
    : QWidget(parent)
    , m_variable(std::move(variable))
    , m_supportsTimeZone(supportsTimeZone)
    , m_clock(clock)
    , m_onChange(std::move(onChange))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(buildPreview());
    layout->addWidget(buildPresets());
    layout->addWidget(buildFormat());
    layout->addWidget(buildOffsetAndLocale());
    layout->addWidget(buildZone());
    // Room to spare goes under the form, not between its rows.
    layout->addStretch(1);

    // Set before the first refresh, which decides from it whether a preset or Custom is
    // highlighted.
    m_isCustom = !presets().contains(format());
    setRefreshInterval(defaultRefreshInterval);
    connect(&m_timer, &QTimer::timeout, this, &DateForm::refresh);
    m_timer.start();
    refresh();
}

DateForm::~DateForm()
{
    // A field that has the focus loses it only after the form's members are
    // gone; what it holds then is not handed over.
    m_days->setCommit({});
    m_hours->setCommit({});
}

QWidget* DateForm::buildPreview()
{
    auto* box = new QFrame(this);
    box->setFrameShape(QFrame::StyledPanel);
    box->setAutoFillBackground(true);
    box->setBackgroundRole(QPalette::Base);
    box->setAccessibleName(QStringLiteral("Live preview"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(3);
    auto* title = ViewStyle::secondaryLine(QStringLiteral("Live preview"), 11, box);
    title->setFont(ViewStyle::font(11, QFont::DemiBold));
    column->addWidget(title);
    m_preview = new QLabel(box);
    m_preview->setTextFormat(Qt::PlainText);
    m_preview->setFont(ViewStyle::font(20, QFont::DemiBold));
    m_preview->setWordWrap(true);
    // Room for two wrapped lines and a small margin, so that a long format can't push the rows
    // below further down.
    m_preview->setMaximumHeight(m_preview->fontMetrics().lineSpacing() * 2 + 2);
    m_preview->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_preview);
    m_explanation = ViewStyle::secondaryLine(QString(), 11, box);
    m_explanation->setWordWrap(true);
    column->addWidget(m_explanation);
    return box;
}

QWidget* DateForm::buildPresets()
{
    auto* grid = new QWidget(this);
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // Runs one step past the presets to add the Custom cell. Five presets make six cells, in three
    // rows of two.
    for (qsizetype index = 0; index <= presets().size(); ++index) {
        const bool isCustomOption = index == presets().size();
        auto* cell = new QFrame(grid);
        cell->setFrameShape(QFrame::StyledPanel);
        cell->setMinimumWidth(10);
        auto* row = new QHBoxLayout(cell);
        row->setContentsMargins(8, 6, 8, 6);
        row->setSpacing(6);
        auto* option = new ElidedRadioButton(cell);
        // Highlighted by the form, not by the click.
        option->setAutoExclusive(false);
        option->setFont(ViewStyle::font(12));
        // The width of the text is ignored in the layout, so a long date is shortened inside its
        // cell instead of widening the column.
        option->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        connect(option, &QRadioButton::clicked, this, [this, index, isCustomOption] {
            if (isCustomOption)
                chooseCustom();
            else
                choosePreset(index);
        });
        row->addWidget(option, 1);
        if (!isCustomOption) {
            auto* subtitle = new QLabel(presets()[index], cell);
            subtitle->setTextFormat(Qt::PlainText);
            subtitle->setFont(ViewStyle::monospaced(10));
            ViewStyle::makeSecondary(*subtitle);
            row->addSpacing(4);
            row->addWidget(subtitle);
            option->setAccessibleDescription(presets()[index]);
        }
        layout->addWidget(cell, int(index / 2), int(index % 2));
        // The position in this list equals the preset's index, with Custom last; refresh matches
        // the two lists by it.
        m_presetOptions.append(option);
    }
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
    return new SheetField(QStringLiteral("Format presets"), std::nullopt, grid, this);
}

QWidget* DateForm::buildFormat()
{
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_formatField = new QLineEdit(column);
    m_formatField->setFont(ViewStyle::monospaced(13));
    m_formatField->setAccessibleName(QStringLiteral("Format (strftime)"));
    // textEdited reports typing but not setText, so the text refresh writes into the field doesn't
    // call setFormat again.
    connect(m_formatField, &QLineEdit::textEdited, this, &DateForm::setFormat);
    layout->addWidget(m_formatField);
    // Two rows of buttons, so that none is cut in a sheet 500 pixels wide.
    constexpr int buttonsPerRow = 4;
    QHBoxLayout* buttons = nullptr;
    for (const FormatToken& token : formatTokens()) {
        // Starts a row at buttons 0, 4 and so on, so the seven tokens fill one row of four and one
        // of three. The stretch closes the finished row and keeps its buttons to the left.
        if (m_codeButtons.size() % buttonsPerRow == 0) {
            if (buttons)
                buttons->addStretch(1);
            buttons = new QHBoxLayout;
            buttons->setSpacing(4);
            layout->addLayout(buttons);
        }
        auto* button = new QToolButton(column);
        button->setText(token.label + u' ' + token.code);
        button->setAccessibleName(token.label);
        button->setFont(ViewStyle::font(11));
        button->setToolTip(QStringLiteral("Adds ") + token.code + QStringLiteral(" to the format"));
        button->setFocusPolicy(Qt::StrongFocus);
        connect(button, &QToolButton::clicked, this, [this, code = token.code] { appendCode(code); });
        buttons->addWidget(button);
        m_codeButtons.append(button);
    }
    if (buttons)
        buttons->addStretch(1);
    return new SheetField(QStringLiteral("Format (strftime)"), formatKey, column, this);
}

QWidget* DateForm::buildOffsetAndLocale()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);

    auto* fields = new QWidget(row);
    auto* fieldRow = new QHBoxLayout(fields);
    fieldRow->setContentsMargins(0, 0, 0, 0);
    fieldRow->setSpacing(6);
    // Each field passes its own new value and reads the other one, since both are stored as a
    // single number of seconds. The callback looks up m_hours when it runs, so it must not run
    // before the next statement has assigned it.
    m_days = new SignedNumberField(0, QStringLiteral("Days"), [this](qint64 days) { setOffset(days, m_hours->value()); },
                                   fields);
    m_hours = new SignedNumberField(0, QStringLiteral("Hours"), [this](qint64 hours) { setOffset(m_days->value(), hours); },
                                    fields);
    fieldRow->addWidget(m_days);
    fieldRow->addWidget(new QLabel(QStringLiteral("days"), fields));
    fieldRow->addWidget(m_hours);
    fieldRow->addWidget(new QLabel(QStringLiteral("hours"), fields));
    fieldRow->addStretch(1);
    m_offsetRow = new SheetField(QStringLiteral("Offset"), offsetTag(0), fields, row);
    layout->addWidget(m_offsetRow, 0, Qt::AlignTop);

    m_localePicker = picker(QStringLiteral("Locale"), row);
    for (const LocaleChoice& choice : localeChoices())
        m_localePicker->addItem(choice.name + QStringLiteral(" · ") + choice.tag, choice.tag);
    // activated comes from a choice by the user and not from setCurrentIndex, so refreshPicker can
    // select a row without writing the param. The system row has no data and therefore removes it.
    connect(m_localePicker, &QComboBox::activated, this, [this](int index) {
        const QVariant value = m_localePicker->itemData(index);
        setTextParam(localeKey, value.isValid() ? std::optional(value.toString()) : std::nullopt);
    });
    layout->addWidget(new SheetField(QStringLiteral("Locale"), localeKey, m_localePicker, row), 1, Qt::AlignTop);
    return row;
}

QWidget* DateForm::buildZone()
{
    m_zonePicker = picker(QStringLiteral("Time zone"), this);
    for (const QString& zone : timeZoneIdentifiers())
        m_zonePicker->addItem(zone, zone);
    connect(m_zonePicker, &QComboBox::activated, this, [this](int index) {
        const QVariant value = m_zonePicker->itemData(index);
        setTextParam(zoneKey, value.isValid() ? std::optional(value.toString()) : std::nullopt);
    });
    m_zoneRow = new SheetField(zoneTitle(m_supportsTimeZone), zoneKey, m_zonePicker, this);
    return m_zoneRow;
}

// Doesn't call m_onChange: the variable came from outside, and sending it back could start a loop
// with the owner.
void DateForm::setVariable(const SnippetVariable& variable)
{
    m_variable = variable;
    refresh();
}

QString DateForm::format() const
{
    const std::optional<ParamValue> value = ParamEntry::valueFor(formatKey, m_variable.params);
    return value ? value->text().value_or(QString()) : QString();
}

// The flag is settled before the write because writeParam ends in refresh, which reads it. Typing
// a text that equals a preset therefore moves the highlight from Custom to that preset.
void DateForm::setFormat(const QString& format)
{
    m_isCustom = !presets().contains(format);
    writeParam(formatKey, ParamValue::string(format));
}

qint64 DateForm::offset() const
{
    return DateParams::offset(m_variable.params);
}

// The sum is stored, not the two parts, so the fields can come back in another split: 1 day and -2
// hours give 86400 - 7200 = 79200, which refresh shows as 0 days and 22 hours. Each product and
// the sum are checked for overflow before anything is written.
bool DateForm::setOffset(qint64 days, qint64 hours)
{
    qint64 daySeconds = 0;
    qint64 hourSeconds = 0;
    qint64 total = 0;
    if (__builtin_mul_overflow(days, qint64(86400), &daySeconds) || __builtin_mul_overflow(hours, qint64(3600), &hourSeconds)
        || __builtin_add_overflow(daySeconds, hourSeconds, &total)) {
        // The fields go back to what is stored.
        refresh();
        return false;
    }
    writeParam(offsetKey, total == 0 ? std::nullopt : std::optional(ParamValue::integer(total)));
    return true;
}

std::optional<QString> DateForm::textParam(const QString& key) const
{
    const std::optional<ParamValue> value = ParamEntry::valueFor(key, m_variable.params);
    return value ? value->text() : std::nullopt;
}

void DateForm::setTextParam(const QString& key, const std::optional<QString>& value)
{
    writeParam(key, value ? std::optional(ParamValue::string(*value)) : std::nullopt);
}

// The way every edit of a param takes: no value removes the entry, and the owner is told after the
// copy has changed.
void DateForm::writeParam(const QString& key, const std::optional<ParamValue>& value)
{
    ParamEntry::set(value, key, m_variable.params);
    changed();
}

// Moves the highlight and leaves the format as it is, so the owner isn't called. The next
// setFormat decides the flag anew.
void DateForm::chooseCustom()
{
    m_isCustom = true;
    refresh();
}

// Goes through setFormat even when the preset is already chosen. With auto-exclusive off, a click
// on a checked option unchecks it, and the refresh at the end checks it again.
void DateForm::choosePreset(qsizetype index)
{
    if (index < 0 || index >= presets().size())
        return;
    m_isCustom = false;
    setFormat(presets()[index]);
}

// Adds at the end of the stored format, wherever the caret stands: "%Y" and the Month button give
// "%Y%B".
void DateForm::appendCode(const QString& code)
{
    setFormat(format() + code);
}

// Reads locale and zone from the variable but takes format and offset as arguments, so the presets
// can be previewed without being stored. The clock's zone is passed along for a variable that
// names none.
QString DateForm::previewText(const QString& format, qint64 offset, const QDateTime& at) const
{
    const QTimeZone zone = DateParams::zone(textParam(zoneKey).value_or(QString()), m_clock.timeZone());
    return ExpansionPreview::dateText(format, textParam(localeKey), double(offset), zone, at);
}

void DateForm::setRefreshInterval(std::chrono::milliseconds interval)
{
    m_timer.setInterval(interval);
}

// Looks a button up by its bare label, such as "Month", which is kept as the accessible name
// because the visible text also holds the code. Answers null for an unknown label.
QToolButton* DateForm::codeButton(const QString& label) const
{
    for (QToolButton* button : m_codeButtons) {
        if (button->accessibleName() == label)
            return button;
    }
    return nullptr;
}

// Showing the form again drops a Custom highlight that was chosen while the format still equals a
// preset, and brings the times up to date.
void DateForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_isCustom = !presets().contains(format());
    refresh();
}

// The owner is called first. Should it answer with setVariable, the refresh that follows shows the
// variable stored by then.
void DateForm::changed()
{
    if (m_onChange)
        m_onChange(m_variable);
    refresh();
}

void DateForm::refresh()
{
    // One moment for every text of this rebuild.
    const QDateTime now = m_clock.now();
    const QString currentFormat = format();
    const qint64 currentOffset = offset();
    m_preview->setText(currentFormat.isEmpty() ? QStringLiteral(" ") : previewText(currentFormat, currentOffset, now));
    m_explanation->setText(explanation(now));

    for (qsizetype index = 0; index < m_presetOptions.size(); ++index) {
        QRadioButton* option = m_presetOptions[index];
        if (index < presets().size()) {
            const QString& preset = presets()[index];
            // Presets are shown without the offset, so they compare formats for the present
            // moment, while the large preview includes it.
            option->setText(previewText(preset, 0, now));
            option->setChecked(!m_isCustom && currentFormat == preset);
        } else {
            option->setText(QStringLiteral("Custom…"));
            option->setChecked(m_isCustom);
        }
    }
    // Setting the text moves the caret to the end, so it is left alone when equal; otherwise
    // typing in the middle of the format would lose its place.
    if (m_formatField->text() != currentFormat)
        m_formatField->setText(currentFormat);

    m_offsetRow->setTag(offsetTag(currentOffset));
    // Both divisions round toward zero, so the parts share a sign: -90000 shows as -1 day and -1
    // hour.
    m_days->setValue(currentOffset / 86400);
    m_hours->setValue(currentOffset % 86400 / 3600);

    refreshPicker(*m_localePicker, localeKey);
    refreshPicker(*m_zonePicker, zoneKey);
    // A zone already stored keeps the picker usable without support for it, so that the user can
    // still remove it.
    m_zonePicker->setEnabled(m_supportsTimeZone || textParam(zoneKey).has_value());
}

// Selects the row of the stored value, adding one when the list has none. That added row is marked
// under a second data role, which lets the next call recognise and remove it, so there is at most
// one. A stored "Foo/Bar" goes in at row 2, under the divider; after a change to a listed zone the
// row is gone and the listed one is selected.
void DateForm::refreshPicker(QComboBox& picker, const QString& key)
{
    // The row after the divider shows a stored value the list doesn't hold.
    constexpr int extraRow = 2;
    const std::optional<QString> value = textParam(key);
    // The old extra row goes before the search, or findData could settle on it and row numbers
    // would be off by one.
    const bool hasExtra = picker.count() > extraRow && picker.itemData(extraRow, Qt::UserRole + 1).toBool();
    if (hasExtra)
        picker.removeItem(extraRow);
    if (!value) {
        picker.setCurrentIndex(0);
        return;
    }
    int index = picker.findData(*value);
    if (index < 0) {
        picker.insertItem(extraRow, *value, *value);
        picker.setItemData(extraRow, true, Qt::UserRole + 1);
        index = extraRow;
    }
    picker.setCurrentIndex(index);
}

} // namespace tavrin
