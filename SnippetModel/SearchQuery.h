#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace tavrin {

struct Snippet;

// The text typed into a search field, as terms that must each occur in an
// item's search text, regardless of letter case and diacritics. Words are
// separated by white space; a stretch between two quotation marks is one
// term, spaces included.
struct SearchQuery {
    QStringList terms; // folded, in the order typed; a term may occur twice

    static SearchQuery fromText(const QString& typed);

    bool isEmpty() const { return terms.isEmpty(); }
    // `folded` is a text already folded (see foldedText).
    bool matches(const QString& folded) const;
    // With no terms the texts are not looked at, nor folded.
    bool matches(const QStringList& texts) const;
    bool matches(const Snippet& snippet) const;
    // Whether every text this query matches, `broader` matches too: each of
    // its terms is part of one of this query's. Typing on at the end of a
    // query narrows it.
    bool narrows(const SearchQuery& broader) const;

    // The texts joined with line feeds, without case and diacritics.
    static QString foldedText(const QStringList& texts);

    bool operator==(const SearchQuery& other) const;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::SearchQuery> {
    size_t operator()(const tavrin::SearchQuery& query) const;
};
