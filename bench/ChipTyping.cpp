// One keystroke in the expansion editor holding a 20,000-character
// expansion with 200 chips: the keystroke completes a variable, which
// becomes a chip, and the whole text is serialised for the owner; the
// window then lays out and paints. Measured against the same keystroke in a
// plain text editor holding the same characters, in the same run. The
// editor's budget is a frame, 16 ms. Run on a release build:
//   cmake --preset release && cmake --build --preset release -j4
//   build/release/bench/ChipTyping

#include "TavrinUI/Views/ItemEditor/ChipTextView.h"
#include "bench/RandomWords.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTextEdit>
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

using namespace tavrin;

namespace {

constexpr int textLength = 20'000;
constexpr int chipCount = 200;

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
            words += bench::randomWords(random, vocabulary, 1) + u' ';
        text += words.left(textLength / chipCount - piece.size() - 1) + piece + (chip % 3 == 0 ? u'\n' : u' ');
    }
    return text;
}

double seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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

// Each iteration types the closing brace of "{{new}" in the middle of the
// text, timed, in both editors, then undoes it, untimed.
void keystrokeAgainstPlainEditor(benchmark::State& state)
{
    const QString text = generatedExpansion();
    const qsizetype middle = text.size() / 2;
    const QString prepared = text.left(middle) + QStringLiteral("{{new}") + text.mid(middle);

    QString reported;
    ExpansionEditor description;
    description.text = prepared;
    description.style = [](const ExpansionPiece& piece) {
        return ChipStyle {piece.name, QStringLiteral("parentheses"), ChipStyle::Tone::variable};
    };
    description.onChange = [&](const QString& changed) { reported = changed; };
    ChipTextView chips(description);
    QTextEdit plain;
    plain.setAcceptRichText(false);
    plain.setPlainText(prepared);
    for (QTextEdit* editor : {static_cast<QTextEdit*>(&chips), &plain}) {
        editor->resize(600, 400);
        editor->show();
        // The caret right behind "{{new}".
        QTextCursor cursor = editor->document()->find(QStringLiteral("{{new}"));
        cursor.setPosition(cursor.selectionEnd());
        editor->setTextCursor(cursor);
    }
    QApplication::processEvents();

    double plainTime = 0;
    double chipTime = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        type(plain, u'}');
        plainTime += seconds(start);

        start = std::chrono::steady_clock::now();
        type(chips, u'}');
        const double keystroke = seconds(start);
        chipTime += keystroke;
        state.SetIterationTime(keystroke);

        if (reported.size() != prepared.size() + 1) {
            state.SkipWithError("the keystroke did not reach the owner");
            return;
        }
        plain.undo();
        chips.undo();
        QApplication::processEvents();
    }
    state.counters["chars"] = static_cast<double>(text.size());
    state.counters["plain_ms"] = benchmark::Counter(plainTime * 1000, benchmark::Counter::kAvgIterations);
    state.counters["plains"] = chipTime / plainTime;
}

} // namespace

BENCHMARK(keystrokeAgainstPlainEditor)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
