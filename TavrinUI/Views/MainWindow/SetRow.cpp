/*
 * Keeps one sidebar row in step with a set and reports what the user does, without changing the
 * set. Both the constructor and later reloads fill the widgets through showSet; a click on the
 * checkbox and the progress of a rename leave the row only as signals. The name and the rename
 * field share one place, one hidden while the other shows. The text colours depend on both the
 * enabled and the selected state, so showColours has to run after either changes.
 */
#include "TavrinUI/Views/MainWindow/SetRow.h"

#include "TavrinUI/Views/Widgets/ElidedLabel.h"
#include "TavrinUI/Views/Widgets/TintedSymbol.h"
#include "TavrinUI/Views/Widgets/Tone.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace tavrin {

namespace {

// The field that holds a new name: Return and the loss of the focus end the
// edit and keep the text, Escape ends it and drops the text. Menus of the
// field and a switch to another window leave it open.
class RenameField : public QLineEdit {
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;

Q_SIGNALS:
    void ended(bool commit);

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // These keys never reach QLineEdit, so its returnPressed is not emitted, and the event
        // stays accepted and does not travel on to the parent widgets.
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: Q_EMIT ended(true); return;
        case Qt::Key_Escape: Q_EMIT ended(false); return;
        default: QLineEdit::keyPressEvent(event);
        }
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        QLineEdit::focusOutEvent(event);
        // isVisible() leaves out the focus loss caused by hiding the field itself. Without it,
        // closing the field after Escape would emit a second, committing end.
        if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason && isVisible())
            Q_EMIT ended(true);
    }
};

// The dot is 7 logical pixels wide; at a ratio of 2 the pixmap holds 14 by 14 device pixels, and
// the painter still works in logical units. The transparent fill is needed because a new pixmap's
// content is undefined.
QPixmap orangeDot(const QPalette& palette, qreal ratio)
{
    constexpr int size = 7;
    QPixmap dot(QSize(size, size) * ratio);
    dot.setDevicePixelRatio(ratio);
    dot.fill(Qt::transparent);
    QPainter painter(&dot);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(toneColour(Tone::orange, palette));
    painter.drawEllipse(QRectF(0, 0, size, size));
    return dot;
}

struct Mark {
    enum { none, unreadable, warning } kind;
    QString help;
};

// The order is the priority, as a row has room for one mark: unreadable first, then repeated
// triggers, then skipped parts. A set with both repeated triggers and skipped parts shows only the
// text about the triggers.
Mark markOf(const SnippetSet& set, bool hasDuplicates)
{
    if (set.isUnreadable())
        return {Mark::unreadable, SetRow::problemText(set)};
    if (hasDuplicates)
        return {Mark::warning, QStringLiteral("Some triggers are also used elsewhere")};
    if (!set.problems.isEmpty())
        return {Mark::warning, QStringLiteral("Part of the file was skipped")};
    return {Mark::none, {}};
}

} // namespace

SetRow::SetRow(const SnippetSet& set, bool hasDuplicates, QWidget* parent)
    : QWidget(parent)
    , m_setID(set.id)
    , m_checkbox(new QCheckBox)
    , m_name(new ElidedLabel)
    , m_mark(new QLabel)
    , m_end(new QLabel)
{
    // The list holds the keyboard; its menu turns a set on and off.
    m_checkbox->setFocusPolicy(Qt::NoFocus);
    // The box shows the set's state until the reload shows the new one.
    connect(m_checkbox, &QCheckBox::clicked, this, [this] {
        // The checkbox has already flipped itself when clicked arrives. setChecked does not emit
        // clicked, so putting it back does not loop.
        m_checkbox->setChecked(m_isEnabled);
        Q_EMIT toggleRequested();
    });

    m_end->setFont(ViewStyle::font(11));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(8);
    layout->addWidget(m_checkbox);
    layout->addWidget(m_name, 1);
    layout->addSpacing(4);
    layout->addWidget(m_mark);
    layout->addWidget(m_end);
    // Comes last, since it fills the labels and the checkbox set up above.
    showSet(set, hasDuplicates);
}

// Leaves the set's id, the selection and the rename field alone, so a reload in the middle of a
// rename keeps the typed text.
void SetRow::showSet(const SnippetSet& set, bool hasDuplicates)
{
    setToolTip(set.files.isEmpty() ? set.id : set.files.first().path);

    m_isEnabled = set.isEnabled;
    m_checkbox->setChecked(set.isEnabled);
    m_checkbox->setEnabled(!set.isPackage());
    m_checkbox->setToolTip(set.isEnabled ? QStringLiteral("On in all applications. Click to turn off.")
                                         : QStringLiteral("Off: Espanso does not load files whose names start with an "
                                                          "underscore. Click to turn on."));
    m_checkbox->setAccessibleName(set.isEnabled ? QStringLiteral("On") : QStringLiteral("Off"));
    m_name->setText(set.name);

    const Mark mark = markOf(set, hasDuplicates);
    const qreal ratio = devicePixelRatioF();
    switch (mark.kind) {
    case Mark::unreadable:
        m_mark->setPixmap(tintedSymbol(QStringLiteral("exclamationmark.triangle.fill"), toneColour(Tone::red, palette()),
                                       14, ratio));
        m_mark->setAccessibleName(QStringLiteral("File can't be read"));
        break;
    case Mark::warning:
        m_mark->setPixmap(orangeDot(palette(), ratio));
        m_mark->setAccessibleName(QStringLiteral("Has warnings"));
        break;
    case Mark::none: break;
    }
    // With no mark the label keeps its earlier pixmap and name, so hiding it is what removes the
    // mark from view.
    m_mark->setVisible(mark.kind != Mark::none);
    m_mark->setToolTip(mark.help);

    if (set.isPackage()) {
        m_end->setPixmap(tintedSymbol(QStringLiteral("lock"), ViewStyle::secondary(palette()), 12, ratio));
        m_end->setToolTip(QStringLiteral("Packages can't be edited"));
        m_end->setAccessibleName(QStringLiteral("Locked"));
    } else {
        // setText replaces an earlier pixmap in a QLabel, but the tooltip and the accessible name
        // have to be cleared separately.
        m_end->setText(QString::number(set.snippets.size()));
        m_end->setToolTip(QString());
        m_end->setAccessibleName(QString());
    }
    showColours();
}

void SetRow::showRenameField(const QString& text)
{
    // Made at the first rename: a sidebar of many sets renames few of them.
    if (!m_field) {
        auto* field = new RenameField;
        field->setPlaceholderText(QStringLiteral("Name"));
        field->setFrame(false);
        field->setAutoFillBackground(true);
        field->setBackgroundRole(QPalette::Base);
        // textEdited reports only the user's typing, so the setText below does not come out as
        // renameTextEdited.
        connect(field, &QLineEdit::textEdited, this, &SetRow::renameTextEdited);
        connect(field, &RenameField::ended, this, &SetRow::renameEnded);
        // The cast relies on the constructor having installed a QHBoxLayout. The name is at index
        // 1, so the field goes in at 2 with the same stretch and fills the same space once the
        // name is hidden.
        static_cast<QBoxLayout*>(layout())->insertWidget(layout()->indexOf(m_name) + 1, field, 1);
        m_field = field;
    }
    m_name->hide();
    m_field->setText(text);
    m_field->show();
    m_field->setFocus(Qt::OtherFocusReason);
    // Selecting comes after setText, which drops any selection.
    m_field->selectAll();
}

// Hiding the focused field emits no renameEnded, so this can be called from a handler of that
// signal. Does no harm before the first rename, when there is no field.
void SetRow::showName()
{
    if (m_field)
        m_field->hide();
    m_name->show();
}

bool SetRow::isRenaming() const
{
    // isHidden() rather than isVisible(), so a rename still counts while the window or a parent is
    // hidden.
    return m_field && !m_field->isHidden();
}

void SetRow::setSelected(bool selected)
{
    if (selected == m_isSelected)
        return;
    m_isSelected = selected;
    showColours();
}

QString SetRow::problemText(const SnippetSet& set)
{
    const SetProblem* problem = set.firstUnreadableProblem();
    if (!problem)
        return {};
    // Without a line number the message stands alone.
    if (!problem->line)
        return problem->message;
    return QStringLiteral("Line ") + QString::number(*problem->line) + QStringLiteral(": ") + problem->message;
}

void SetRow::showColours()
{
    // Colours are taken from the row's palette, not from the labels, so a colour set earlier never
    // feeds into the next one. Selection wins over the off state; otherwise the name of a set that
    // is off is as faint as the count.
    const QPalette& shown = palette();
    const QColor text = m_isSelected ? shown.color(QPalette::HighlightedText)
                                     : (m_isEnabled ? shown.color(QPalette::Text) : ViewStyle::secondary(shown));
    const QColor count = m_isSelected ? shown.color(QPalette::HighlightedText) : ViewStyle::secondary(shown);
    for (auto [label, colour] : {std::pair<QWidget*, QColor> {m_name, text}, {m_end, count}}) {
        QPalette coloured = label->palette();
        coloured.setColor(QPalette::WindowText, colour);
        label->setPalette(coloured);
    }
}

} // namespace tavrin

#include "SetRow.moc"
