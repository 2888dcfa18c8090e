/*
 * Parses Markdown with md4c and gives a flat list of styled blocks. blocks() routes the parser's
 * callbacks into one Folder, which keeps stacks of the open lists, items and links, counters of
 * the open spans, and the one leaf that text goes into. The stacks and counters rely on md4c
 * pairing each enter with its leave. Links are filtered last, once the whole document is folded.
 */
#include "TavrinUI/Views/Widgets/MarkdownBlock.h"

#include <QHash>
#include <QUrl>

#include <md4c.h>

#include <vector>

namespace tavrin {

namespace {

// The cell separator of a table row drawn as one paragraph.
const QString cellSeparator = QStringLiteral("   \u00B7   ");

// Named entities common in READMEs; any other stays as written.
QString decodedEntity(const QString& entity)
{
    static const QHash<QString, QString> named {
        {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"},
        {"&nbsp;", QStringLiteral("\u00A0")}, {"&copy;", QStringLiteral("\u00A9")}, {"&reg;", QStringLiteral("\u00AE")},
        {"&trade;", QStringLiteral("\u2122")}, {"&hellip;", QStringLiteral("\u2026")}, {"&mdash;", QStringLiteral("\u2014")},
        {"&ndash;", QStringLiteral("\u2013")}, {"&middot;", QStringLiteral("\u00B7")}, {"&bull;", QStringLiteral("\u2022")},
        {"&laquo;", QStringLiteral("\u00AB")}, {"&raquo;", QStringLiteral("\u00BB")}, {"&rarr;", QStringLiteral("\u2192")},
        {"&larr;", QStringLiteral("\u2190")}, {"&times;", QStringLiteral("\u00D7")}, {"&deg;", QStringLiteral("\u00B0")},
        {"&euro;", QStringLiteral("\u20AC")},
    };
    if (entity.startsWith(u"&#")) {
        const bool hex = entity.size() > 2 && (entity[2] == u'x' || entity[2] == u'X');
        bool ok = false;
        // The digits lie between the prefix and the closing ";". "&#65;" has 5 characters, so 2
        // are read from position 2; "&#x41;" has 6, so 2 are read from position 3. Both give "A".
        const uint code = entity.mid(hex ? 3 : 2, entity.size() - (hex ? 4 : 3)).toUInt(&ok, hex ? 16 : 10);
        // Like a browser: nothing, a surrogate or beyond Unicode reads as U+FFFD.
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return QStringLiteral("\uFFFD");
        const char32_t point = code;
        return QString::fromUcs4(&point, 1);
    }
    return named.value(entity, entity);
}

// An attribute comes in typed pieces: piece i runs from offset i to offset i + 1, and an offset
// equal to the size ends the loop. For "a&amp;b" the offsets are 0, 1, 6 and 7, and the result is
// "a&b". An empty attribute gives an empty text.
QString attributeText(const MD_ATTRIBUTE& attribute)
{
    QString text;
    for (int i = 0; attribute.substr_offsets[i] < attribute.size; ++i) {
        const MD_OFFSET begin = attribute.substr_offsets[i];
        const QString piece = QString::fromUtf8(attribute.text + begin, attribute.substr_offsets[i + 1] - begin);
        switch (attribute.substr_types[i]) {
        case MD_TEXT_ENTITY: text += decodedEntity(piece); break;
        case MD_TEXT_NULLCHAR: text += QChar::ReplacementCharacter; break;
        default: text += piece; break;
        }
    }
    return text;
}

// Folds md4c's events into blocks: each leaf (paragraph, heading, code
// block, table row, or the text a tight list item holds directly) gives one
// block when its first text arrives; a rule gives one at once.
class Folder {
public:
    QList<MarkdownBlock> blocks;

    // Returns 0 throughout, as md4c stops at any other value. Containers close the open leaf
    // first, because text straight inside a tight item has no leave event of its own: without
    // this, the text of a nested list would run on in its parent item's block.
    int enter(MD_BLOCKTYPE type, void* detail)
    {
        switch (type) {
        case MD_BLOCK_QUOTE: closeLeaf(); ++m_quotes; break;
        case MD_BLOCK_UL: closeLeaf(); m_lists.push_back({false, 1}); break;
        case MD_BLOCK_OL: closeLeaf(); m_lists.push_back({true, static_cast<MD_BLOCK_OL_DETAIL*>(detail)->start}); break;
        case MD_BLOCK_LI: {
            closeLeaf();
            List& list = m_lists.back();
            // The number is taken as the item opens, so a list starting at 3 gives "3.", then
            // "4."; the marker waits here until newBlock() uses it.
            m_items.push_back({list.isOrdered ? QString::number(list.next++) + u'.' : QStringLiteral("\u2022"), false});
            break;
        }
        case MD_BLOCK_HR:
            closeLeaf();
            blocks.append(newBlock(MarkdownBlock::Kind::rule, 0));
            break;
        case MD_BLOCK_H: openLeaf(MarkdownBlock::Kind::heading, static_cast<int>(static_cast<MD_BLOCK_H_DETAIL*>(detail)->level)); break;
        case MD_BLOCK_CODE: openLeaf(MarkdownBlock::Kind::code, 0); break;
        case MD_BLOCK_P:
        case MD_BLOCK_TR: openLeaf(MarkdownBlock::Kind::paragraph, 0); break;
        case MD_BLOCK_TH:
        case MD_BLOCK_TD:
            // A cell writes into the leaf its row opened, so that leaf must stay open; the default
            // branch would close it and split the row into several paragraphs.
            m_inCell = true;
            m_cellHasText = false;
            break;
        default: closeLeaf(); break;
        }
        return 0;
    }

    int leave(MD_BLOCKTYPE type)
    {
        switch (type) {
        case MD_BLOCK_QUOTE: --m_quotes; break;
        case MD_BLOCK_UL:
        case MD_BLOCK_OL: m_lists.pop_back(); break;
        // Ends the leaf that add() opened for a tight item's text, so that text after the item
        // can't join it.
        case MD_BLOCK_LI: closeLeaf(); m_items.pop_back(); break;
        case MD_BLOCK_H:
        case MD_BLOCK_CODE:
        case MD_BLOCK_P:
        case MD_BLOCK_TR: closeLeaf(); break;
        case MD_BLOCK_TH:
        case MD_BLOCK_TD: m_inCell = false; break;
        default: break;
        }
        return 0;
    }

    // Spans are counted, not flagged, because they nest: when the inner of two emphases ends, the
    // outer one still holds. A span without a case, such as an image, adds no style, and the text
    // inside it is kept.
    int enterSpan(MD_SPANTYPE type, void* detail)
    {
        switch (type) {
        case MD_SPAN_EM: ++m_emphasis; break;
        case MD_SPAN_STRONG: ++m_strong; break;
        case MD_SPAN_CODE: ++m_code; break;
        case MD_SPAN_DEL: ++m_strikethrough; break;
        case MD_SPAN_A: m_links.push_back(attributeText(static_cast<MD_SPAN_A_DETAIL*>(detail)->href)); break;
        default: break;
        }
        return 0;
    }

    int leaveSpan(MD_SPANTYPE type)
    {
        switch (type) {
        case MD_SPAN_EM: --m_emphasis; break;
        case MD_SPAN_STRONG: --m_strong; break;
        case MD_SPAN_CODE: --m_code; break;
        case MD_SPAN_DEL: --m_strikethrough; break;
        case MD_SPAN_A: m_links.pop_back(); break;
        default: break;
        }
        return 0;
    }

    int text(MD_TEXTTYPE type, const MD_CHAR* characters, MD_SIZE size)
    {
        const QString piece = QString::fromUtf8(characters, size);
        switch (type) {
        case MD_TEXT_NULLCHAR: add(QString(QChar::ReplacementCharacter)); break;
        case MD_TEXT_BR: add(QStringLiteral("\n")); break;
        // A soft break is only a line end in the source, so the words on either side need just a
        // space.
        case MD_TEXT_SOFTBR: add(QStringLiteral(" ")); break;
        case MD_TEXT_ENTITY: add(decodedEntity(piece)); break;
        default: add(piece); break;
        }
        return 0;
    }

private:
    struct List {
        bool isOrdered;
        unsigned next;
    };
    struct Item {
        QString marker;
        // Set once a block has taken the marker, so that the item's later blocks go without one.
        bool isMarked;
    };
    struct Leaf {
        MarkdownBlock::Kind kind;
        int level;
        // Stays false until text arrives, so a leaf without text leaves no block behind.
        bool hasBlock = false;
        qsizetype cellsWithText = 0;
    };

    MarkdownBlock newBlock(MarkdownBlock::Kind kind, int level)
    {
        MarkdownBlock block;
        block.kind = kind;
        block.level = level;
        // One open list or none gives 0, two give 1.
        block.depth = std::max(0, static_cast<int>(m_lists.size()) - 1);
        block.isQuote = m_quotes > 0;
        // Only the innermost open item gives its marker, and to whichever block comes first, a
        // rule included.
        if (!m_items.empty() && !m_items.back().isMarked) {
            block.marker = m_items.back().marker;
            m_items.back().isMarked = true;
        }
        return block;
    }

    // Replaces an open leaf without closing it. That loses nothing for a tight item's paragraph,
    // whose block is already in the list; only code needs work on closing, and leave() sees to
    // that.
    void openLeaf(MarkdownBlock::Kind kind, int level) { m_leaf = Leaf {kind, level}; }

    void closeLeaf()
    {
        // The last block is this leaf's own, since no other block is added between a code leaf's
        // first text and its end.
        if (m_leaf && m_leaf->hasBlock && m_leaf->kind == MarkdownBlock::Kind::code) {
            // A code block is drawn without the line feeds that end it.
            QString text = blocks.last().text.plainText();
            while (text.endsWith(u'\n'))
                text.chop(1);
            blocks.last().text = StyledText::plain(text);
        }
        m_leaf.reset();
    }

    void add(const QString& piece)
    {
        // Text straight inside a tight list item is that item's paragraph.
        if (!m_leaf)
            openLeaf(MarkdownBlock::Kind::paragraph, 0);
        if (!m_leaf->hasBlock) {
            blocks.append(newBlock(m_leaf->kind, m_leaf->level));
            m_leaf->hasBlock = true;
        }
        StyledText& text = blocks.last().text;
        // The separator goes in with a cell's first text and only after an earlier cell had some,
        // so cells "a", empty and "b" give one separator, not two.
        if (m_inCell && !m_cellHasText) {
            if (m_leaf->cellsWithText++ > 0)
                text.append(cellSeparator, {});
            m_cellHasText = true;
        }
        // Code runs carry no style, which lets closeLeaf() rebuild the text as plain without
        // losing anything.
        if (m_leaf->kind == MarkdownBlock::Kind::code) {
            text.append(piece, {});
            return;
        }
        StyledText::Style style;
        style.strong = m_strong > 0;
        style.emphasis = m_emphasis > 0;
        style.code = m_code > 0;
        style.strikethrough = m_strikethrough > 0;
        if (!m_links.empty())
            style.link = m_links.back();
        text.append(piece, style);
    }

    std::vector<List> m_lists;
    std::vector<Item> m_items;
    std::vector<QString> m_links;
    // Empty between leaves; text that arrives then opens a paragraph in add().
    std::optional<Leaf> m_leaf;
    int m_quotes = 0;
    int m_emphasis = 0;
    int m_strong = 0;
    int m_code = 0;
    int m_strikethrough = 0;
    bool m_inCell = false;
    bool m_cellHasText = false;
};

// md4c hands back the pointer given to md_parse, which is the Folder in blocks().
Folder& folder(void* user)
{
    return *static_cast<Folder*>(user);
}

} // namespace

QList<MarkdownBlock> MarkdownBlock::blocks(const QString& markdown)
{
    MD_PARSER parser {};
    parser.abi_version = 0;
    // GitHub's tables, strikethrough and bare web addresses; raw HTML is
    // never interpreted, so a README's tags stay visible text.
    parser.flags = MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH | MD_FLAG_PERMISSIVEURLAUTOLINKS
        | MD_FLAG_PERMISSIVEWWWAUTOLINKS | MD_FLAG_NOHTML;
    // These lambdas capture nothing, as md4c takes plain function pointers; their state travels in
    // `user` alone.
    parser.enter_block = [](MD_BLOCKTYPE type, void* detail, void* user) { return folder(user).enter(type, detail); };
    parser.leave_block = [](MD_BLOCKTYPE type, void*, void* user) { return folder(user).leave(type); };
    parser.enter_span = [](MD_SPANTYPE type, void* detail, void* user) { return folder(user).enterSpan(type, detail); };
    parser.leave_span = [](MD_SPANTYPE type, void*, void* user) { return folder(user).leaveSpan(type); };
    parser.text = [](MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size, void* user) {
        return folder(user).text(type, text, size);
    };

    // md4c reads from this buffer while it parses, so it has to live until md_parse returns; the
    // Folder copies the text it keeps.
    const QByteArray source = markdown.toUtf8();
    Folder folded;
    // The callbacks don't stop the parse, so a result other than 0 is md4c's own failure. The
    // blocks folded so far are dropped, so that no half document is shown.
    if (md_parse(source.constData(), static_cast<MD_SIZE>(source.size()), &parser, &folded) != 0) {
        MarkdownBlock whole;
        whole.text = StyledText::plain(markdown);
        return {whole};
    }
    for (MarkdownBlock& block : folded.blocks)
        sanitizeLinks(block.text);
    return folded.blocks;
}

bool isWebLink(const QString& address)
{
    // A path such as "docs/setup.md" has an empty scheme and "mailto:" has another one, so neither
    // passes.
    const QString scheme = QUrl(address).scheme().toLower();
    return scheme == u"http" || scheme == u"https";
}

void sanitizeLinks(StyledText& text)
{
    StyledText kept;
    // Each run is a copy, so `text` stays as it was until the rebuilt one replaces it.
    for (StyledText::Run run : text.runs) {
        if (!run.style.link.isEmpty() && !isWebLink(run.style.link))
            run.style.link.clear();
        kept.append(run.text, run.style);
    }
    text = kept;
}

} // namespace tavrin
