/*
 * Works out the tray menu from the model's state and carries out what is chosen in it. When the
 * menu is about to open, fill() asks rows() for plain Row values and turns them into actions; a
 * triggered command action goes to perform(), which calls the model, the companion or the settings
 * callback. The functions that decide text, colour and shortcut are static and need no QMenu, so
 * their results can be compared as values. The actions call back into this object, so it has to
 * outlive the menu it fills.
 */
#include "TavrinUI/Views/Shell/CompanionMenu.h"

#include "Platform/GlobalShortcuts.h"
#include "SnippetModel/UnicodeText.h"
#include "TavrinUI/AppModel.h"
#include "TavrinUI/Views/Shell/Companion.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

namespace tavrin {

namespace {

using Row = CompanionMenu::Row;
using Command = CompanionMenu::Command;

Row separator()
{
    // An empty initialiser takes the defaults of Row, whose kind is separator.
    return {};
}

Row command(QString text, Command command, bool isEnabled = true, std::optional<QKeyCombination> shortcut = {})
{
    return {Row::Kind::command, std::move(text), command, isEnabled, shortcut};
}

} // namespace

CompanionMenu::CompanionMenu(Companion& companion, OpenWindow openWindow, std::function<void()> openSettings)
    : m_companion(companion)
    , m_openWindow(std::move(openWindow))
    , m_openSettings(std::move(openSettings))
{
}

QList<Row> CompanionMenu::rows(const AppModel& model, std::optional<QKeyCombination> quickSearchShortcut)
{
    const EngineStatus status = model.engineStatus();
    QList<Row> rows;
    rows.append({Row::Kind::status, statusTitle(model)});
    // With notInstalled there is nothing to start, so this row is left out and the restart row
    // below is disabled.
    if (status == EngineStatus::notRunning)
        rows.append(command(QStringLiteral("Start Espanso"), Command::startEngine));
    if (model.engineMessage())
        rows.append({Row::Kind::information, *model.engineMessage()});
    rows.append(separator());

    // Both New Item rows need a set to put the item in; without one they stay visible but
    // disabled.
    const bool canDefine = !model.quickDefineSets().isEmpty();
    rows.append(command(QStringLiteral("Quick Search…"), Command::quickSearch, true,
                        keyboardShortcut(quickSearchShortcut)));
    rows.append(command(QStringLiteral("New Item from Clipboard…"), Command::newItemFromClipboard, canDefine));
    rows.append(command(QStringLiteral("New Item from Selection…"), Command::newItemFromSelection, canDefine));
    rows.append(separator());

    // Resume needs both flags. A model that is paused while the engine isn't running falls to the
    // other branch, where Pause is shown disabled.
    if (model.isPaused && model.isEngineRunning)
        rows.append(command(QStringLiteral("Resume Expansions"), Command::resumeExpansions));
    else
        rows.append(command(QStringLiteral("Pause Expansions"), Command::pauseExpansions,
                            model.isEngineRunning && model.client()));
    rows.append(separator());

    rows.append(command(QStringLiteral("Open Main Window"), Command::openMainWindow));
    // Restart stays enabled for notRunning too, next to the Start row.
    rows.append(command(QStringLiteral("Restart Espanso"), Command::restartEngine,
                        status != EngineStatus::notInstalled));
    // Ctrl+, and Ctrl+Q work in Tavrin's windows only: the tray menu shows
    // no key that does nothing from here.
    rows.append(command(QStringLiteral("Settings…"), Command::settings));
    rows.append(separator());
    rows.append(command(QStringLiteral("Quit Tavrin"), Command::quit));
    return rows;
}

QString CompanionMenu::statusTitle(const AppModel& model)
{
    QString title = model.engineStatusTitle();
    if (model.engineVersion() && model.engineStatus() != EngineStatus::notInstalled)
        title += QStringLiteral(" \u2014 ") + model.engineVersion()->description();
    return title;
}

QColor CompanionMenu::statusColour(EngineStatus status)
{
    switch (status) {
    case EngineStatus::running: return QColor(0x34, 0xc7, 0x59);
    case EngineStatus::paused:
    case EngineStatus::secureInput: return QColor(0xff, 0x95, 0x00);
    case EngineStatus::notRunning:
    case EngineStatus::notInstalled: return QColor(0xff, 0x3b, 0x30);
    }
    // Reached only by a value outside the enumerators; the colour is then invalid.
    return {};
}

QIcon CompanionMenu::statusDot(EngineStatus status)
{
    QIcon icon;
    // One pixmap per scale, of 10, 20 and 30 pixels, lets the icon pick a sharp one for the
    // screen's pixel ratio.
    for (const int scale : {1, 2, 3}) {
        QPixmap dot(10 * scale, 10 * scale);
        dot.fill(Qt::transparent);
        QPainter painter(&dot);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(statusColour(status));
        // The inset grows with the scale: at 2 the square is 20 pixels and 2 come off each side,
        // which leaves a circle of 16.
        painter.drawEllipse(QRectF(dot.rect()).adjusted(scale, scale, -scale, -scale));
        painter.end();
        // The status line is information, so its item is disabled; the dot
        // keeps its colour all the same.
        icon.addPixmap(dot, QIcon::Normal);
        icon.addPixmap(dot, QIcon::Disabled);
    }
    return icon;
}

std::optional<QKeyCombination> CompanionMenu::keyboardShortcut(std::optional<QKeyCombination> globalShortcut)
{
    if (!globalShortcut)
        return std::nullopt;
    const QString key = GlobalShortcuts::keyText(*globalShortcut);
    // Counted in code points, so a letter that takes two UTF-16 units still counts as one.
    const QList<uint> codePoints = key.toUcs4();
    // The size is tested first, since an empty text has no codePoints[0] to read.
    if (codePoints.size() != 1 || !(UnicodeText::isLetter(codePoints[0]) || UnicodeText::isNumber(codePoints[0])))
        return std::nullopt;
    constexpr Qt::KeyboardModifiers carried =
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    // The mask drops other modifier flags: Ctrl+Alt with the keypad flag comes out as Ctrl+Alt.
    return QKeyCombination(globalShortcut->keyboardModifiers() & carried, globalShortcut->key());
}

void CompanionMenu::fill(QMenu& menu)
{
    // Clearing deletes the actions the menu owns, along with their connections; without it each
    // opening would add a second set of rows.
    menu.clear();
    const AppModel& model = m_companion.model();
    // Only a shortcut the desktop holds for Tavrin does what the menu says.
    const std::optional<QKeyCombination> quickSearch =
        m_companion.shortcuts().heldShortcut(Companion::quickSearchShortcut);
    for (const Row& row : rows(model, quickSearch)) {
        switch (row.kind) {
        case Row::Kind::separator: menu.addSeparator(); break;
        case Row::Kind::status:
            menu.addAction(statusDot(model.engineStatus()), row.text)->setEnabled(false);
            break;
        case Row::Kind::information: menu.addAction(row.text)->setEnabled(false); break;
        case Row::Kind::command: {
            QAction* action = menu.addAction(row.text);
            action->setEnabled(row.isEnabled);
            if (row.shortcut) {
                // Shown beside the item; the global shortcut does the work.
                action->setShortcut(QKeySequence(*row.shortcut));
                // The default context would let the key trigger this action from elsewhere in the
                // window, beside the global shortcut.
                action->setShortcutContext(Qt::WidgetShortcut);
            }
            // Taken by value, because the row belongs to a temporary list that is gone once the
            // loop ends. A command row must have its command set, as command() does.
            const Command chosen = *row.command;
            QObject::connect(action, &QAction::triggered, &menu, [this, chosen] { perform(chosen); });
            break;
        }
        }
    }
}

void CompanionMenu::perform(Command command)
{
    AppModel& model = m_companion.model();
    switch (command) {
    case Command::startEngine: model.startEngine(); break;
    case Command::quickSearch: m_companion.showQuickSearch(); break;
    case Command::newItemFromClipboard:
        // Set before the call, so that a window opened by it uses this menu's opener even if the
        // model was given another since.
        model.openWindow = m_openWindow;
        m_companion.newItemFromClipboard();
        break;
    case Command::newItemFromSelection:
        model.openWindow = m_openWindow;
        m_companion.captureSelection();
        break;
    case Command::resumeExpansions: model.resumeExpansions(); break;
    case Command::pauseExpansions: model.pauseExpansions(); break;
    case Command::openMainWindow:
        model.openWindow = m_openWindow;
        model.showMainWindow();
        break;
    case Command::restartEngine: model.restartEngine(); break;
    case Command::settings:
        // Calling an empty std::function throws, so without a callback the item does nothing.
        if (m_openSettings)
            m_openSettings();
        break;
    case Command::quit: QCoreApplication::quit(); break;
    }
}

} // namespace tavrin
