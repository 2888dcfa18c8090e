#pragma once

#include "SnippetModel/ExpansionPreview.h"
#include "SnippetModel/Snippet.h"
#include "TavrinUI/OptionGlyph.h"

#include <QList>
#include <optional>

namespace tavrin {

// One row of the item table, as the App model lists it. Plain values: the
// table reloads only when the rows it is given differ from the ones it shows.
struct SnippetRow {
    Snippet::ID id;
    QString abbreviation; // the pattern, else the first trigger, else ""
    // The abbreviation and the aliases to show, joined with ", "; none for a
    // pattern and when there is no alias to show.
    std::optional<QString> abbreviationWithAliases;
    QString expansion;   // the one-line preview
    QString description; // the label, or ""
    // regex; picture, html or markdown; dynamicContent; form; script;
    // caseAffectsExpansion; wordBreak; duplicateTrigger: in this order.
    QList<OptionGlyph> glyphs;
    QString setName;

    // `aliases`, when given, are shown in place of the item's own triggers
    // after the first: the model passes them for an item whose file lists
    // every case form of its triggers.
    static SnippetRow make(const Snippet& snippet, const QString& setName, bool hasDuplicate,
                           const ExpansionPreview& preview, const std::optional<QStringList>& aliases = std::nullopt);

    // The text a dragged item carries: "tavrin-item", the id's file and its
    // index in decimal, on three lines.
    static QString dragPayload(const Snippet::ID& id);
    // The item a dropped text names, when it is such a text: exactly three
    // lines, the marker, a file and a decimal index ("+" or "-" allowed)
    // that fits an index. The file is taken as it stands.
    static std::optional<Snippet::ID> draggedItem(const QString& text);

    bool operator==(const SnippetRow& other) const;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::SnippetRow> {
    size_t operator()(const tavrin::SnippetRow& row) const;
};
