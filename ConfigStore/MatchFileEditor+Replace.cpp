#include "ConfigStore/MatchFileEditor.h"

#include "ConfigStore/KeyLineComment.h"
#include "ConfigStore/LineWindow.h"
#include "ConfigStore/YAMLPreview.h"
#include "ConfigStore/YamlLine.h"
#include "ConfigStore/YamlReferences.h"
#include "SnippetModel/Hashing.h"

#include <QRegularExpression>
#include <functional>

namespace tavrin {

namespace {

EditError writtenUnsafely()
{
    return EditError::verificationFailed(QStringLiteral("The change could not be written safely. The file was left as it is."));
}

// Moves the chunks of keys the item did not have (by `hadKey`), placed
// after the key that was its last, right above that key; the comments above
// that key stay right above it.
void placeNewKeysAboveLastKey(QList<MatchFileEditor::Chunk>& chunks, const MatchLayout& layout,
                              const std::function<bool(const QString&)>& hadKey)
{
    const QString& last = layout.keys.last().name;
    const auto lastChunk = std::find_if(chunks.begin(), chunks.end(), [&](const MatchFileEditor::Chunk& chunk) { return chunk.name == last; });
    if (lastChunk == chunks.end())
        return;
    const qsizetype above = lastChunk - chunks.begin();
    qsizetype at = above;
    for (qsizetype i = at + 1; i < chunks.size(); ++i) {
        if (!hadKey(chunks[i].name))
            chunks.move(i, at++);
    }
    if (above > 0 && at > above)
        std::swap(chunks[above - 1].trailing, chunks[at - 1].trailing);
}

// The text, where the last line of the file ends a literal or folded block
// that keeps its final line break ("|" or ">"), with that block's header
// gaining "-", so that it reads as before with lines after it. None when the
// last line is no such block's. Whatever the header search finds is proved
// by the comparison that follows the edit.
std::optional<TextLines> withStrippedFinalBlock(TextLines text, const LineRange& range)
{
    static const QRegularExpression clippedHeader(QStringLiteral("(?:^|[ :-])[|>][1-9]?(?=[ \\t]*(?:#.*)?$)"));
    qsizetype contentIndent = YamlLine::leadingSpaces(text.lines.last());
    for (int line = static_cast<int>(text.lines.size()) - 1; line >= range.first; --line) {
        const QString& candidate = text.lines[line - 1];
        if (YamlLine::isBlank(candidate))
            continue;
        const qsizetype indent = YamlLine::leadingSpaces(candidate);
        const QRegularExpressionMatch header = clippedHeader.match(candidate);
        if (indent >= contentIndent || !header.hasMatch()) {
            contentIndent = std::min(contentIndent, indent);
            continue;
        }
        text.lines[line - 1].insert(header.capturedEnd(), u'-');
        return text;
    }
    return std::nullopt;
}

// Rewrites, key by key, what the draft changed against the item as read.
class KeyRewriter {
public:
    // `lastKeyStaysLast`: the item ends a file without a final line break
    // in a block that keeps its final line break, so that a key added to it
    // goes above its last key.
    KeyRewriter(const MatchDraft& old, const MatchDraft& draft, const MatchLayout& layout,
                QList<MatchFileEditor::Chunk>& chunks, bool lastKeyStaysLast)
        : m_old(old)
        , m_draft(draft)
        , m_layout(layout)
        , m_chunks(chunks)
        , m_column(layout.indent + 2)
        , m_lastKeyStaysLast(lastKeyStaysLast)
    {
    }

    std::expected<void, EditError> run()
    {
        for (const auto step : {&KeyRewriter::triggers, &KeyRewriter::pattern, &KeyRewriter::expansion,
                                &KeyRewriter::formFields, &KeyRewriter::variables, &KeyRewriter::label,
                                &KeyRewriter::searchTerms}) {
            if (std::expected<void, EditError> done = (this->*step)(); !done)
                return done;
        }
        options();
        return {};
    }

private:
    std::optional<ScalarStyle> styleOf(const QString& key) const { return MatchFileEditor::style(key, m_layout.keys); }

    const MatchFileEditor::Chunk* chunkNamed(const QString& key) const
    {
        const auto found = std::find_if(m_chunks.cbegin(), m_chunks.cend(),
                                        [&](const MatchFileEditor::Chunk& chunk) { return chunk.name == key; });
        return found == m_chunks.cend() ? nullptr : &*found;
    }

    // How the key's text was written when it was a block.
    std::optional<YAMLPreview::BlockLayout> blockOf(const QString& key) const
    {
        const MatchFileEditor::Chunk* chunk = chunkNamed(key);
        if (!chunk || styleOf(key) != ScalarStyle::block)
            return std::nullopt;
        return YAMLPreview::blockLayout(chunk->core, m_column);
    }

    std::expected<void, EditError> set(const QString& key, std::expected<QStringList, EditError> lines)
    {
        if (!lines)
            return std::unexpected(lines.error());
        put(key, *lines);
        return {};
    }

    // The key's new lines, keeping the comment behind its old value.
    void put(const QString& key, const QStringList& lines)
    {
        const MatchFileEditor::Chunk* old = chunkNamed(key);
        const QString comment = old ? KeyLineComment::of(old->core.first()) : QString();
        MatchFileEditor::setChunk(key, KeyLineComment::behind(lines, comment), m_chunks);
    }

    void remove(const QString& key) { MatchFileEditor::setChunk(key, std::nullopt, m_chunks); }

    std::expected<void, EditError> triggers()
    {
        if (equalTexts(m_old.triggers, m_draft.triggers))
            return {};
        return MatchFileEditor::setTriggers(m_draft.triggers, m_chunks, m_column, styleOf(QStringLiteral("trigger")));
    }

    std::expected<void, EditError> pattern()
    {
        if (!m_old.regex || !m_draft.regex || equalTexts(*m_old.regex, *m_draft.regex))
            return {};
        const QString key = QStringLiteral("regex");
        return set(key, MatchFileEditor::textValue(key, *m_draft.regex, styleOf(key), m_column, blockOf(key)));
    }

    std::expected<void, EditError> expansion()
    {
        const Expansion& before = m_old.expansion;
        const Expansion& after = m_draft.expansion;
        const QString key = MatchFileEditor::expansionKey(after);
        if (MatchFileEditor::sameExpansionKey(before, after)) {
            // Text and missing share "replace": an item that had no
            // expansion key gets one even when the new text is empty.
            if (before.kind == after.kind && equalTexts(before.text(), after.text()))
                return {};
            return set(key, MatchFileEditor::textValue(key, after.text(), styleOf(key), m_column, blockOf(key)));
        }
        std::expected<QStringList, EditError> lines = MatchFileEditor::textValue(key, after.text(), std::nullopt, m_column);
        if (!lines)
            return std::unexpected(lines.error());
        const QString oldKey = MatchFileEditor::expansionKey(before);
        for (MatchFileEditor::Chunk& chunk : m_chunks) {
            if (chunk.name == oldKey) {
                chunk.name = key;
                chunk.core = KeyLineComment::behind(*lines, KeyLineComment::of(chunk.core.first()));
                return {};
            }
        }
        put(key, *lines);
        return {};
    }

    std::expected<void, EditError> formFields()
    {
        const QString key = QStringLiteral("form_fields");
        if (m_old.formFields == m_draft.formFields)
            return {};
        if (m_draft.formFields.isEmpty()) {
            remove(key);
            return {};
        }
        // The fields and parameters that did not change keep their lines.
        if (const MatchFileEditor::Chunk* old = chunkNamed(key); old && !m_old.formFields.isEmpty()) {
            if (std::optional<std::expected<QStringList, EditError>> spliced =
                    YAMLPreview::changedMapping(m_draft.formFields, m_old.formFields, old->core, m_column))
                return set(key, *std::move(spliced));
        }
        return set(key, YAMLPreview::paramLines(ParamValue::map(m_draft.formFields), key, m_column));
    }

    std::expected<void, EditError> variables()
    {
        const QString key = QStringLiteral("vars");
        if (m_old.variables == m_draft.variables)
            return {};
        const MatchFileEditor::Chunk* old = chunkNamed(key);
        const bool hasOld = old != nullptr;
        if (m_draft.variables.isEmpty()) {
            // What the variables share with other places would go with them.
            if (hasOld && YamlReferences::holdsAliasOrAnchor(old->core.join(u'\n')))
                return std::unexpected(
                    EditError::notEditable(QStringLiteral("This item uses YAML the form can't change. Use the YAML tab.")));
            remove(key);
            return {};
        }
        return set(key, YAMLPreview::variablesLines(m_draft.variables, key,
                                                    hasOld ? std::optional(m_old.variables) : std::nullopt,
                                                    hasOld ? old->core : QStringList(), m_column));
    }

    std::expected<void, EditError> label()
    {
        const QString key = QStringLiteral("label");
        if (equalTexts(m_old.label, m_draft.label))
            return {};
        if (m_draft.label.isEmpty()) {
            remove(key);
            return {};
        }
        return set(key, MatchFileEditor::textValue(key, m_draft.label, styleOf(key), m_column, blockOf(key)));
    }

    std::expected<void, EditError> searchTerms()
    {
        const QString key = QStringLiteral("search_terms");
        if (equalTexts(m_old.searchTerms, m_draft.searchTerms))
            return {};
        if (m_draft.searchTerms.isEmpty()) {
            remove(key);
            return {};
        }
        if (const MatchFileEditor::Chunk* old = chunkNamed(key)) {
            if (std::optional<QStringList> lines = YAMLPreview::changedList(m_draft.searchTerms, old->core, m_column)) {
                put(key, *lines);
                return {};
            }
        }
        return set(key, YAMLPreview::list(m_draft.searchTerms, key, m_column));
    }

    void options()
    {
        for (const MatchFileEditor::FlagChange& flag : MatchFileEditor::flagChanges(m_old.options, m_draft.options)) {
            if (flag.before == flag.after)
                continue;
            const QStringList on {flag.key + QStringLiteral(": true")};
            if (flag.after)
                put(flag.key, on);
            else if (putBackInPlace(flag.key, on))
                remove(flag.key);
            else
                put(flag.key, QStringList {flag.key + QStringLiteral(": false")});
        }
        legacyClipboard();
        word(QStringLiteral("uppercase_style"), m_old.options.uppercaseStyle, m_draft.options.uppercaseStyle);
        word(QStringLiteral("force_mode"), m_old.options.forceMode, m_draft.options.forceMode);
    }

    // Whether the key's lines, once taken out, come back as they are when
    // the option is turned on again. A key placed out of the key order, or
    // with a comment behind it, would come back elsewhere or without it: such
    // a key stays, saying false.
    bool putBackInPlace(const QString& key, const QStringList& lines) const
    {
        QList<MatchFileEditor::Chunk> again = m_chunks;
        MatchFileEditor::setChunk(key, std::nullopt, again);
        MatchFileEditor::setChunk(key, lines, again);
        const QStringList now = MatchFileEditor::joinChunks(m_chunks, m_layout.indent);
        if (MatchFileEditor::joinChunks(again, m_layout.indent) == now)
            return true;
        if (!m_lastKeyStaysLast || key == m_layout.keys.last().name)
            return false;
        placeNewKeysAboveLastKey(again, m_layout, [&](const QString& name) { return name != key; });
        return MatchFileEditor::joinChunks(again, m_layout.indent) == now;
    }

    // The older "force_clipboard: true" stands for "force_mode: clipboard".
    // Another insert mode takes its place as "force_mode", unless the item
    // has that key already.
    void legacyClipboard()
    {
        const QString key = QStringLiteral("force_clipboard");
        const SnippetOptions& before = m_old.options;
        const SnippetOptions& after = m_draft.options;
        if (before.forceClipboard == after.forceClipboard)
            return;
        if (after.forceClipboard) {
            put(key, QStringList {key + QStringLiteral(": true")});
            return;
        }
        const QString modeKey = QStringLiteral("force_mode");
        const auto legacy = std::find_if(m_chunks.begin(), m_chunks.end(),
                                         [&](const MatchFileEditor::Chunk& chunk) { return chunk.name == key; });
        if (legacy == m_chunks.end() || !after.forceMode || before.forceMode == after.forceMode || chunkNamed(modeKey)) {
            remove(key);
            return;
        }
        legacy->name = modeKey;
        legacy->core = KeyLineComment::behind({modeKey + QStringLiteral(": ") + textOf(*after.forceMode)},
                                              KeyLineComment::of(legacy->core.first()));
    }

    // An option written as one of a few words.
    template<typename Enum>
    void word(const QString& key, std::optional<Enum> before, std::optional<Enum> after)
    {
        if (before == after)
            return;
        if (!after)
            remove(key);
        else
            put(key, QStringList {key + QStringLiteral(": ") + textOf(*after)});
    }

    const MatchDraft& m_old;
    const MatchDraft& m_draft;
    const MatchLayout& m_layout;
    QList<MatchFileEditor::Chunk>& m_chunks;
    const int m_column;
    const bool m_lastKeyStaysLast;
};

// The spliced file holds the same items, the edited one reads back as the
// draft, and nothing outside the item changed.
std::expected<void, EditError> verifyReplacement(const ParsedMatchFile& old, const ParsedMatchFile& changed, int index,
                                                 const MatchDraft& draft)
{
    const Snippet* edited = changed.snippet(index);
    if (changed.snippets.size() != old.snippets.size() || changed.itemCount != old.itemCount || !edited
        || !(MatchDraft::from(*edited) == draft) || !edited->unknownKeys().isEmpty()
        || changed.globalVariableList != old.globalVariableList
        || changed.globalVariablesAreComplete != old.globalVariablesAreComplete)
        return std::unexpected(writtenUnsafely());
    return MatchFileEditor::verifyOthersUnchanged(old, changed, index);
}

// Where the rewritten item puts what the file's missing final line break
// would change. An item ending such a file reads its last value without a
// line break after it, and a block that keeps its final line break ("|")
// reads differently once a line follows it.
enum class FileEnd {
    asItWas,            // the file still ends without a line break
    terminated,         // the file gains the line break (a changed last value needs it)
    newKeysAboveLastKey // keys new to the item go above its last one, which stays last
};

// The item's layout in the window's own line numbers.
MatchLayout inWindow(MatchLayout layout, const LineWindow& window)
{
    layout.range = {layout.range.first - window.offset, layout.range.last - window.offset};
    for (KeyLayout& key : layout.keys)
        key.line -= window.offset;
    return layout;
}

// The window's lines, which are the item's, rewritten key by key from the
// draft, spliced into the file's text and returned as bytes with their
// parse, when it parses and passes the comparison.
std::expected<MatchFileEditor::EditedFile, EditError> rewritten(LineWindow window, const ParsedMatchFile& old, int index,
                                                                const MatchLayout& layout, const MatchDraft& before,
                                                                const MatchDraft& draft, const QString& path, FileEnd end)
{
    TextLines& text = window.lines;
    QList<MatchFileEditor::Chunk> chunks = MatchFileEditor::chunks(text.lines, layout);
    const bool lastKeyStaysLast =
        window.endsFile() && text.endings.last().isEmpty() && withStrippedFinalBlock(text, layout.range).has_value();
    if (std::expected<void, EditError> done = KeyRewriter(before, draft, layout, chunks, lastKeyStaysLast).run(); !done)
        return std::unexpected(done.error());
    if (end == FileEnd::newKeysAboveLastKey) {
        placeNewKeysAboveLastKey(chunks, layout, [&](const QString& name) {
            return std::any_of(layout.keys.cbegin(), layout.keys.cend(), [&](const KeyLayout& key) { return key.name == name; });
        });
    }
    text.replaceLines(layout.range, MatchFileEditor::joinChunks(chunks, layout.indent));
    if (end == FileEnd::terminated)
        text.endings.last() = text.preferredEnding;

    // The parser reads the text as UTF-8, so its parse is that of the bytes
    // written; a lone surrogate in the draft reads back otherwise and is refused.
    const QString whole = window.text();
    std::expected<ParsedMatchFile, EditError> changed = MatchFileEditor::parseForEdit(whole, path);
    if (!changed)
        return std::unexpected(changed.error());
    if (std::expected<void, EditError> verified = verifyReplacement(old, *changed, index, draft); !verified)
        return std::unexpected(verified.error());
    return MatchFileEditor::EditedFile {window.bytes(whole), *std::move(changed)};
}

} // namespace

std::expected<QByteArray, EditError> MatchFileEditor::replaceItem(int index, const MatchDraft& draft,
                                                                  const QByteArray& bytes, const QString& path,
                                                                  const ParsedMatchFile* parsed)
{
    std::expected<EditedFile, EditError> edited = rewriteItem(index, draft, bytes, path, parsed);
    if (!edited)
        return std::unexpected(edited.error());
    return std::move(edited->bytes);
}

std::expected<MatchFileEditor::EditedFile, EditError> MatchFileEditor::rewriteItem(int index, const MatchDraft& draft,
                                                                                   const QByteArray& bytes,
                                                                                   const QString& path,
                                                                                   const ParsedMatchFile* parsed)
{
    if (const std::optional<QString> problem = draft.problem())
        return std::unexpected(EditError::invalidDraft(*problem));
    const std::expected<QString, EditError> text = TextLines::editableText(bytes);
    if (!text)
        return std::unexpected(text.error());
    std::expected<ParsedMatchFile, EditError> old = parsed ? *parsed : parseForEdit(*text, path);
    if (!old)
        return std::unexpected(old.error());

    const Snippet* snippet = old->snippet(index);
    if (!snippet)
        return std::unexpected(EditError::notEditable(QStringLiteral("The item is no longer in the file.")));
    // A draft that changes nothing changes no byte, whatever YAML the item uses.
    const MatchDraft before = MatchDraft::from(*snippet);
    if (before == draft)
        return EditedFile {bytes, *std::move(old)};
    const auto found = old->layouts.constFind(index);
    if (snippet->needsAdvancedYAML || found == old->layouts.constEnd())
        return std::unexpected(
            EditError::notEditable(QStringLiteral("This item uses YAML the form can't change. Use the YAML tab.")));
    if (before.isRegex() != draft.isRegex()) {
        return std::unexpected(EditError::notEditable(
            QStringLiteral("An abbreviation can't be turned into a regular-expression rule, or the other way round.")));
    }

    const LineWindow window = LineWindow::around(*text, bytes.startsWith("\xEF\xBB\xBF"), found->range);
    const MatchLayout layout = inWindow(*found, window);
    std::expected<EditedFile, EditError> result = rewritten(window, *old, index, layout, before, draft, path, FileEnd::asItWas);
    // The writer's values read back as written when a line break ends each
    // of their lines, and an old value that ends a file without a final
    // line break may read back only there. When that stops the edit of the
    // item ending such a file, the file gains the line break, or else the
    // keys new to the item go above its last one; no key the draft left
    // alone is written anew.
    if (!result && window.endsFile() && window.lines.endings.last().isEmpty()) {
        for (const FileEnd end : {FileEnd::terminated, FileEnd::newKeysAboveLastKey}) {
            if (std::expected<EditedFile, EditError> done = rewritten(window, *old, index, layout, before, draft, path, end))
                return done;
        }
        // A variable added after a block at the file's end (the order of
        // variables matters): the block's header says that it ends there.
        if (std::optional<TextLines> ended = withStrippedFinalBlock(window.lines, layout.range)) {
            LineWindow stripped = window;
            stripped.lines = *std::move(ended);
            for (const FileEnd end : {FileEnd::asItWas, FileEnd::terminated}) {
                if (std::expected<EditedFile, EditError> done = rewritten(stripped, *old, index, layout, before, draft, path, end))
                    return done;
            }
        }
    }
    return result;
}

} // namespace tavrin
