// A keystroke in the expansion editor holding a 20,000-character expansion
// with 200 chips, the window laid out and painted after it: a closing brace
// that completes a variable, which becomes a chip, and a plain letter. Each
// is measured against the same keystroke at the same place in a plain text
// editor holding the same characters, in the same run. Every round places
// the caret, types (timed), checks what the keystroke made, and undoes it.
// The budget: a frame, 16 ms, for the chip; twice the plain editor's time
// for the letter. Run on a release build:
//   cmake --preset release && cmake --build --preset release -j4
//   build/release/bench/ChipTyping

#include "TavrinUI/Views/ItemEditor/ChipTextView.h"
#include "bench/RandomWords.h"
#include "bench/SideBySide.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTextEdit>
#include <benchmark/benchmark.h>

#include <random>

using namespace tavrin;
using namespace tavrin::bench;

namespace {

constexpr int textLength = 20'000;
constexpr int chipCount = 200;
const QString unfinished = QStringLiteral("{{new}");

// Lines of words with a variable or the cursor marker every 100 characters.
QString generatedExpansion()
{
    std::mt19937 random(20261227);
    const QStringList vocabulary {"dear", "thanks", "meeting", "invoice", QStringLiteral("café"), "regards", "project",
                                  "notes", "see", "you", "on", "the", "team"};
    QString text;
    for (int chip = 0; chip < chipCount; ++chip) {
        const QString piece = chip % 50 == 0 ? QStringLiteral("$|$") : QStringLiteral("{{var%1}}").arg(chip);
        QString words;
        while (words.size() + piece.size() + 2 < textLength / chipCount)
            words += randomWords(random, vocabulary, 1) + u' ';
        text += words.left(textLength / chipCount - piece.size() - 1) + piece + (chip % 3 == 0 ? u'\n' : u' ');
    }
    return text;
}

// Types `character` at the caret and lets the window lay out and paint.
void type(QWidget& editor, QChar character)
{
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(character));
    QApplication::sendEvent(&editor, &press);
    QApplication::sendEvent(&editor, &release);
    QApplication::processEvents();
}

// The chip editor and the plain one side by side, both holding the text
// with "{{new}" in its middle, shown and wholly laid out.
struct Editors {
    QString prepared;
    QString reported;
    std::unique_ptr<ChipTextView> chips;
    QTextEdit plain;

    Editors()
    {
        const QString text = generatedExpansion();
        // Among the words of a line in the middle.
        const qsizetype middle = text.size() / 2 + 40;
        prepared = text.left(middle) + unfinished + text.mid(middle);
        ExpansionEditor description;
        description.text = prepared;
        description.style = [](const ExpansionPiece& piece) {
            return ChipStyle {piece.name, QStringLiteral("parentheses"), ChipStyle::Tone::variable};
        };
        description.onChange = [this](const QString& changed) { reported = changed; };
        chips = std::make_unique<ChipTextView>(description);
        plain.setAcceptRichText(false);
        plain.setPlainText(prepared);
        for (QTextEdit* editor : both()) {
            editor->resize(600, 400);
            editor->show();
        }
        // Long documents are laid out a part at a time from the event loop.
        QElapsedTimer settling;
        settling.start();
        while (settling.elapsed() < 500)
            QApplication::processEvents();
    }

    std::array<QTextEdit*, 2> both() { return {chips.get(), &plain}; }

    // The caret in both editors at the same character of the text: right
    // behind "{{new}", or `offset` characters before it.
    void placeCaret(int offset = 0)
    {
        for (QTextEdit* editor : both()) {
            QTextCursor cursor = editor->document()->find(unfinished);
            cursor.setPosition(cursor.selectionEnd() - offset);
            editor->setTextCursor(cursor);
        }
        QApplication::processEvents();
    }

    void undo()
    {
        for (QTextEdit* editor : both())
            editor->undo();
        QApplication::processEvents();
    }
};

void chipMadeByAKeystroke(benchmark::State& state)
{
    Editors editors;
    const int characters = editors.chips->document()->characterCount();
    QString expected = editors.prepared;
    expected.insert(expected.indexOf(unfinished) + unfinished.size(), u'}');
    SideBySide times;
    for (auto _ : state) {
        editors.placeCaret();
        auto start = std::chrono::steady_clock::now();
        type(editors.plain, u'}');
        const double plain = secondsSince(start);
        start = std::chrono::steady_clock::now();
        type(*editors.chips, u'}');
        const double chip = secondsSince(start);
        state.SetIterationTime(chip);
        times.add(chip, plain);
        // "{{new}}" is one chip character now.
        if (editors.reported != expected || editors.chips->document()->characterCount() != characters + 1 - 6) {
            state.SkipWithError("the keystroke made no chip");
            return;
        }
        editors.undo();
    }
    times.report(state);
}

void letterTyped(benchmark::State& state)
{
    Editors editors;
    QString expected = editors.prepared;
    // Inside the word in front of "{{new}".
    expected.insert(expected.indexOf(unfinished) - 3, u'a');
    SideBySide times;
    for (auto _ : state) {
        editors.placeCaret(unfinished.size() + 3);
        auto start = std::chrono::steady_clock::now();
        type(editors.plain, u'a');
        const double plain = secondsSince(start);
        start = std::chrono::steady_clock::now();
        type(*editors.chips, u'a');
        const double chip = secondsSince(start);
        state.SetIterationTime(chip);
        times.add(chip, plain);
        if (editors.reported != expected) {
            state.SkipWithError("the letter did not reach the owner");
            return;
        }
        editors.undo();
    }
    times.report(state);
}

} // namespace

BENCHMARK(chipMadeByAKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(letterTyped)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
