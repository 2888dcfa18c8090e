#pragma once

#include "ConfigStore/StableBlocks.h"
#include "ConfigStore/YamlError.h"
#include "ConfigStore/YamlNode.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <deque>
#include <expected>
#include <optional>
#include <vector>

namespace tavrin {

// One YAML document composed from a text over libyaml: a tree of nodes with
// their places, styles, tags and anchors. Third-party files (Hub packages)
// are read with it, so composition refuses what could exhaust memory or the
// stack: a text of more than one document, a mapping that repeats a key, an
// alias to a node that is still open (it would hold itself), nesting deeper
// than maxDepth and more than maxNodes nodes, an alias counting as every node
// it stands for. Walks over a composed tree may therefore recurse.
class YamlDocument {
public:
    static constexpr int maxDepth = 256;
    static constexpr qint64 maxNodes = 2'000'000;

    static std::expected<YamlDocument, YamlError> compose(const QString& text);

    // Where a piece of a larger text stands in that text. A piece composed on
    // its own then gets the places it has in the whole text, and the limits
    // count the collections that hold it there.
    struct Place {
        int firstLine = 1; // the whole text's line of the piece's first line
        // The piece's lines below this one stand gapLines further down in the
        // whole text (the piece left out the lines between); 0 for none.
        int gapAfterLine = 0;
        int gapLines = 0;
        int enclosingCollections = 0;
    };
    static std::expected<YamlDocument, YamlError> compose(QStringView text, const Place& place);

    // Whether composing reads the block-style texts nearly every config file
    // holds with a scanner of its own rather than libyaml's (it does unless
    // turned off; the tests compare both readings). Either way the document,
    // or the error, is the same.
    static void setBlockScannerEnabled(bool enabled);

    // What composing counted: the nodes (an alias as every node it stands
    // for), and whether the text has an anchor or an alias.
    qint64 nodeCount() const { return m_nodeCount; }
    bool hasAnchors() const { return m_hasAnchors; }
    bool hasAliases() const { return m_hasAliases; }

    // None for a text without a document (empty, or only comments).
    const YamlNode* root() const { return m_root; }

    // The UTF-8 bytes of the composed text's lines first…last (numbered as
    // marks number them), without the last one's line break, as a text's
    // lines cut at line feeds read. None when the text composed does not
    // hold them all or left lines out, when one of them but the last ends in
    // a carriage return + line feed (the lines then read otherwise joined),
    // or when the text held a lone surrogate, which UTF-8 can't hold.
    std::optional<QByteArrayView> linesInUtf8(int first, int last) const;

    YamlDocument(YamlDocument&&) noexcept;
    YamlDocument& operator=(YamlDocument&&) noexcept;
    ~YamlDocument();

private:
    friend class YamlComposer;

    YamlDocument();

    // Nodes and the children of collections stay where they were made while
    // the document is built and moved.
    StableBlocks<YamlNode> m_nodes;
    StableBlocks<const YamlNode*> m_elements;
    StableBlocks<YamlNode::Pair> m_pairs;
    std::deque<QString> m_writtenTexts; // tags and anchors as written, which nodes point to
    // The text as composed, when it reads back as the text given, and where
    // each of its lines begins.
    QByteArray m_utf8;
    std::vector<qsizetype> m_utf8LineStarts;
    int m_firstLine = 1;
    const YamlNode* m_root = nullptr;
    qint64 m_nodeCount = 0;
    bool m_hasAnchors = false;
    bool m_hasAliases = false;
};

} // namespace tavrin
