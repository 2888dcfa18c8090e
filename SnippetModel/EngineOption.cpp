/*
 * Holds the fixed catalog of Espanso settings and turns raw config text into typed values. The
 * catalog is built once, on first use; lookups by tab or by key scan it and return copies. A row's
 * kind variant decides both its default and how file content is read, through one visitor each, so
 * a new kind needs an overload in both visitors, an equality and a hash. Values pass on as
 * EngineOptionValue, with nothing where there is no default or no readable content.
 */
#include "SnippetModel/EngineOption.h"

#include "SnippetModel/DecimalNumber.h"
#include "SnippetModel/EnumText.h"
#include "SnippetModel/Hashing.h"

#include <string_view>

namespace tavrin {

namespace {

using Tab = EngineOption::Tab;
using Toggle = EngineOption::Toggle;
using Number = EngineOption::Number;
using Choice = EngineOption::Choice;
using Text = EngineOption::Text;
using Tokens = EngineOption::Tokens;

// A null note becomes an absent one, not an empty string. Without a minimum version the row counts
// as supported by every version.
EngineOption row(const char* key, const char* title, const char* note, Tab tab, EngineOption::Kind kind,
                 std::optional<EngineVersion> minimumVersion = std::nullopt)
{
    return EngineOption {QString::fromUtf8(key), QString::fromUtf8(title),
                         note ? std::optional(QString::fromUtf8(note)) : std::nullopt, tab, std::move(kind),
                         minimumVersion};
}

// Gives the delay rows one unit and one range, 0 to 10000. A row passes no default where Espanso
// has none, and defaultValue() then returns nothing.
Number milliseconds(std::optional<qint64> defaultValue)
{
    return Number {defaultValue, QStringLiteral("ms"), 0, 10000};
}

// The order of rows is what all() and options() hand out. Keys must stay unique, because named()
// stops at the first match. This runs while the static in all() is being initialised, so nothing
// called from here may call all(), options() or named(): entering that initialisation again is
// undefined behaviour.
QList<EngineOption> buildCatalog()
{
    // These spellings are the ones value() returns for any letter case, so the default must be
    // spelt exactly like its entry in the list.
    const QStringList backends {QStringLiteral("auto"), QStringLiteral("inject"), QStringLiteral("clipboard")};
    const QString pixels = QStringLiteral("pixels");
    return {
        row("backend", "Backend",
            "How the expansion gets into the app: typed, pasted, or whichever suits its length.", Tab::expansion,
            Choice {backends, QStringLiteral("auto")}),
        row("clipboard_threshold", "Clipboard threshold", "With the automatic backend, longer expansions are pasted.",
            Tab::expansion, Number {100, QStringLiteral("characters"), 0, 100000}),
        row("preserve_clipboard", "Preserve clipboard", nullptr, Tab::expansion, Toggle {true}),
        row("undo_backspace", "Undo expansion with Backspace", nullptr, Tab::expansion, Toggle {true}),
        row("backspace_limit", "Backspace limit", nullptr, Tab::expansion, Number {5, QStringLiteral("keys"), 0, 100}),
        row("auto_restart", "Restart Espanso when files change", nullptr, Tab::expansion, Toggle {true}),
        row("word_separators", "Word separators", nullptr, Tab::expansion,
            Tokens {EngineOption::defaultWordSeparators()}),
        row("toggle_key", "Toggle key", "Pressed twice, it switches expansions off and on.", Tab::expansion,
            Choice {EngineOption::toggleKeys(), QStringLiteral("OFF")}),
        row("search_shortcut", "Search bar shortcut", "Opens Espanso's own search bar. Write off to disable it.",
            Tab::espansoUI, Text {QStringLiteral("ALT+SPACE")}),
        row("search_trigger", "Search bar trigger",
            "Typing this opens Espanso's own search bar. Write off to disable it.", Tab::espansoUI,
            Text {QStringLiteral("off")}),
        row("show_icon", "Show Espanso's tray icon", nullptr, Tab::espansoUI, Toggle {true}),
        row("show_notifications", "Show notifications", nullptr, Tab::espansoUI, Toggle {true}),
        row("max_form_width", "Largest form width", nullptr, Tab::espansoUI, Number {700, pixels, 100, 10000}),
        row("max_form_height", "Largest form height", nullptr, Tab::espansoUI, Number {500, pixels, 100, 10000}),
        row("inject_delay", "Delay between injected events", nullptr, Tab::timing, milliseconds(std::nullopt)),
        row("key_delay", "Delay between key presses", nullptr, Tab::timing, milliseconds(std::nullopt)),
        // Espanso itself waits 100 ms when the key is absent; 300 is only
        // what its published schema claims.
        row("pre_paste_delay", "Wait before pasting", nullptr, Tab::timing, milliseconds(100)),
        row("restore_clipboard_delay", "Wait before restoring the clipboard", nullptr, Tab::timing,
            milliseconds(300)),
        row("paste_shortcut", "Paste shortcut", "The keys Espanso presses to paste, such as CTRL+V.", Tab::timing,
            Text {std::nullopt}),
        row("paste_shortcut_event_delay", "Delay between paste shortcut keys", nullptr, Tab::timing,
            milliseconds(10)),
        row("post_form_delay", "Wait after a form closes", nullptr, Tab::timing, milliseconds(200)),
        row("post_search_delay", "Wait after the search bar closes", nullptr, Tab::timing, milliseconds(200)),
        row("max_regex_buffer_size", "Longest regular expression match", nullptr, Tab::timing,
            Number {30, QStringLiteral("characters"), 1, 10000}, EngineVersion {2, 3, 0}),
    };
}

// Lowercasing removes the case difference; the canonical comparison then also accepts texts that
// differ only in how accented letters are composed.
bool equalIgnoringCase(const QString& a, const QString& b)
{
    return UnicodeText::canonicallyEqual(UnicodeText::lowercased(a), UnicodeText::lowercased(b));
}

} // namespace

bool EngineOption::Number::operator==(const Number& other) const
{
    return defaultValue == other.defaultValue && equalTexts(unit, other.unit) && lowerBound == other.lowerBound
        && upperBound == other.upperBound;
}

bool EngineOption::Choice::operator==(const Choice& other) const
{
    return equalTexts(values, other.values) && equalTexts(defaultValue, other.defaultValue);
}

bool EngineOption::Text::operator==(const Text& other) const
{
    return equalTexts(defaultValue, other.defaultValue);
}

bool EngineOption::Tokens::operator==(const Tokens& other) const
{
    return equalTexts(defaultValue, other.defaultValue);
}

const QList<EngineOption>& EngineOption::all()
{
    // Initialised by the first caller, which the language makes thread-safe, and kept until the
    // program ends, so references into it stay valid.
    static const QList<EngineOption> catalog = buildCatalog();
    return catalog;
}

QList<EngineOption> EngineOption::options(Tab tab)
{
    // Keeps catalog order, so the position of a row in buildCatalog() is also its position within
    // its tab.
    QList<EngineOption> rows;
    for (const EngineOption& option : all()) {
        if (option.tab == tab)
            rows.append(option);
    }
    return rows;
}

std::optional<EngineOption> EngineOption::named(QStringView key)
{
    // A linear scan is enough for a catalog this small. The result is a copy, and an unknown key
    // gives none.
    for (const EngineOption& option : all()) {
        if (option.key == key)
            return option;
    }
    return std::nullopt;
}

const QStringList& EngineOption::toggleKeys()
{
    // OFF must stay in the list because the toggle_key row uses it as its default. The generic
    // names stand beside separate left and right variants, 13 words in all.
    static const QStringList keys {
        QStringLiteral("OFF"),        QStringLiteral("CTRL"),        QStringLiteral("ALT"),
        QStringLiteral("SHIFT"),      QStringLiteral("META"),        QStringLiteral("LEFT_CTRL"),
        QStringLiteral("LEFT_ALT"),   QStringLiteral("LEFT_SHIFT"),  QStringLiteral("LEFT_META"),
        QStringLiteral("RIGHT_CTRL"), QStringLiteral("RIGHT_ALT"),   QStringLiteral("RIGHT_SHIFT"),
        QStringLiteral("RIGHT_META"),
    };
    return keys;
}

const QStringList& EngineOption::defaultWordSeparators()
{
    // Each UTF-16 unit becomes a token of its own: the literal's 22 units give 22 tokens, with \r
    // and \n as two separate ones. A character outside the Basic Multilingual Plane would be split
    // into two halves here, so it could not be added to this literal.
    static const QStringList separators = [] {
        QStringList tokens;
        for (const char16_t unit : std::u16string_view(u" ,.?!\r\n\t'\"\f()[]{}<>:;\u00A0"))
            tokens.append(QString(QChar(unit)));
        return tokens;
    }();
    return separators;
}

QString EngineOption::tokenName(const QString& token)
{
    // Only tokens that consist of exactly one of these characters get a name. Anything else comes
    // back unchanged, such as a comma or the two-character token \r\n.
    static const std::pair<QString, QString> names[] = {
        {QStringLiteral(" "), QStringLiteral("space")},
        {QStringLiteral("\r"), QStringLiteral("return")},
        {QStringLiteral("\n"), QStringLiteral("newline")},
        {QStringLiteral("\t"), QStringLiteral("tab")},
        {QStringLiteral("\f"), QStringLiteral("form feed")},
        {QStringLiteral("\u00A0"), QStringLiteral("no-break space")},
    };
    for (const auto& [shown, name] : names) {
        if (token == shown)
            return name;
    }
    return token;
}

// The result has the kind that value() yields for the same option, so the two can be compared
// directly. For instance, backend gives the string auto and undo_backspace the boolean true.
std::optional<EngineOptionValue> EngineOption::defaultValue() const
{
    struct Visitor {
        std::optional<EngineOptionValue> operator()(const Toggle& toggle) const
        {
            return EngineOptionValue::boolean(toggle.defaultValue);
        }
        std::optional<EngineOptionValue> operator()(const Number& number) const
        {
            // Absent for inject_delay and key_delay: none says that there is no default, which
            // differs from a default of 0.
            if (!number.defaultValue)
                return std::nullopt;
            return EngineOptionValue::integer(*number.defaultValue);
        }
        std::optional<EngineOptionValue> operator()(const Choice& choice) const
        {
            return EngineOptionValue::string(choice.defaultValue);
        }
        std::optional<EngineOptionValue> operator()(const Text& text) const
        {
            // Absent for paste_shortcut; search_trigger, by contrast, has the plain text off as
            // its default.
            if (!text.defaultValue)
                return std::nullopt;
            return EngineOptionValue::string(*text.defaultValue);
        }
        std::optional<EngineOptionValue> operator()(const Tokens& tokens) const
        {
            // Wrapped even if the list is empty, so a Tokens option always has a default.
            return EngineOptionValue::list(tokens.defaultValue);
        }
    };
    return std::visit(Visitor {}, kind);
}

// Scalar kinds look only at the text and Tokens only at the list. A key that holds the wrong
// shape, such as a list under show_icon, therefore reads like an absent key.
std::optional<EngineOptionValue> EngineOption::value(const std::optional<QString>& text,
                                                     const std::optional<QStringList>& list) const
{
    struct Visitor {
        // References to the arguments of value(), valid because the visitor lives only for the
        // visit call.
        const std::optional<QString>& text;
        const std::optional<QStringList>& list;

        std::optional<EngineOptionValue> operator()(const Toggle&) const
        {
            if (!text)
                return std::nullopt;
            // Any letter case is accepted, so True and TRUE read as true. Other words, such as yes
            // or 1, give none.
            const QString lowered = UnicodeText::lowercased(*text);
            if (lowered == QLatin1String("true"))
                return EngineOptionValue::boolean(true);
            if (lowered == QLatin1String("false"))
                return EngineOptionValue::boolean(false);
            return std::nullopt;
        }
        std::optional<EngineOptionValue> operator()(const Number&) const
        {
            if (!text)
                return std::nullopt;
            // The range is the editor's to enforce: a number outside it
            // still reads as what the file holds.
            const auto number = decimalNumber(*text, true);
            // Text that does not read as a number gives none rather than 0. A readable 20000 under
            // key_delay is returned as it is, although that row's upper bound is 10000.
            if (!number)
                return std::nullopt;
            return EngineOptionValue::integer(*number);
        }
        std::optional<EngineOptionValue> operator()(const Choice& choice) const
        {
            if (!text)
                return std::nullopt;
            // Espanso reads these words in any letter case.
            for (const QString& word : choice.values) {
                // Returns the catalog's spelling, not the file's: Off under toggle_key becomes OFF
                // and so equals the default.
                if (equalIgnoringCase(word, *text))
                    return EngineOptionValue::string(word);
            }
            // An unknown word is kept, so callers must expect a string that is not among the
            // choice's values.
            return EngineOptionValue::string(*text);
        }
        std::optional<EngineOptionValue> operator()(const Text&) const
        {
            if (!text)
                return std::nullopt;
            // No word is special here: off under search_shortcut stays the string off.
            return EngineOptionValue::string(*text);
        }
        std::optional<EngineOptionValue> operator()(const Tokens&) const
        {
            if (!list)
                return std::nullopt;
            // An empty list in the file is a value with no elements, distinct from the none of an
            // absent key.
            return EngineOptionValue::list(*list);
        }
    };
    return std::visit(Visitor {text, list}, kind);
}

bool EngineOption::isSupported(const std::optional<EngineVersion>& version) const
{
    // The comparison runs only when both versions are known. For max_regex_buffer_size, which
    // needs 2.3.0, version 2.2.9 gives false and 2.3.0 gives true.
    return !minimumVersion || !version || *version >= *minimumVersion;
}

bool EngineOption::operator==(const EngineOption& other) const
{
    // Variants are equal only when they hold the same alternative with equal content, so a Text
    // and a Choice with the same default differ.
    return equalTexts(key, other.key) && equalTexts(title, other.title) && equalTexts(note, other.note)
        && tab == other.tab && kind == other.kind && minimumVersion == other.minimumVersion;
}

QString textOf(EngineOption::Tab value)
{
    // With no default case, compilers can warn when a new tab is left out. The empty string below
    // serves values outside the enumeration.
    switch (value) {
    case EngineOption::Tab::expansion: return QStringLiteral("expansion");
    case EngineOption::Tab::espansoUI: return QStringLiteral("espansoUI");
    case EngineOption::Tab::timing: return QStringLiteral("timing");
    }
    return {};
}

std::optional<EngineOption::Tab> engineOptionTabFromText(QStringView text)
{
    // Reads back what textOf() writes by trying each tab in allEngineOptionTabs, so a new tab must
    // be added to that array as well as to the switch.
    return enumFromText(text, allEngineOptionTabs);
}

} // namespace tavrin

size_t std::hash<tavrin::EngineOption::Toggle>::operator()(const tavrin::EngineOption::Toggle& kind) const
{
    return std::hash<bool> {}(kind.defaultValue);
}

size_t std::hash<tavrin::EngineOption::Number>::operator()(const tavrin::EngineOption::Number& kind) const
{
    // Covers the same four fields as the equality of Number; a field added to one belongs in the
    // other, or equal values could hash differently.
    size_t seed = 0;
    tavrin::hashValue(seed, kind.defaultValue);
    tavrin::hashText(seed, kind.unit);
    tavrin::hashValue(seed, kind.lowerBound);
    tavrin::hashValue(seed, kind.upperBound);
    return seed;
}

size_t std::hash<tavrin::EngineOption::Choice>::operator()(const tavrin::EngineOption::Choice& kind) const
{
    size_t seed = 0;
    tavrin::hashTexts(seed, kind.values);
    tavrin::hashText(seed, kind.defaultValue);
    return seed;
}

size_t std::hash<tavrin::EngineOption::Text>::operator()(const tavrin::EngineOption::Text& kind) const
{
    size_t seed = 0;
    tavrin::hashText(seed, kind.defaultValue);
    return seed;
}

size_t std::hash<tavrin::EngineOption::Tokens>::operator()(const tavrin::EngineOption::Tokens& kind) const
{
    size_t seed = 0;
    tavrin::hashTexts(seed, kind.defaultValue);
    return seed;
}

size_t std::hash<tavrin::EngineOption>::operator()(const tavrin::EngineOption& option) const
{
    // Uses the same six fields as operator==, the kind through the hashes of its alternatives
    // above.
    size_t seed = 0;
    tavrin::hashText(seed, option.key);
    tavrin::hashText(seed, option.title);
    tavrin::hashText(seed, option.note);
    tavrin::hashValue(seed, static_cast<int>(option.tab));
    tavrin::hashValue(seed, option.kind);
    tavrin::hashValue(seed, option.minimumVersion);
    return seed;
}
