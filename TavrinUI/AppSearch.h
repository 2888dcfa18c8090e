#pragma once

#include "Platform/AppDirectory.h"

#include <QObject>

namespace tavrin {

// The search of the Apps window's "Search…" popup: the applications whose
// name holds the typed text, in any letter case and with or without
// accents. One search object serves one opening of the popup; it reads the
// directory once, on its first search.
class AppSearch : public QObject {
    Q_OBJECT

public:
    explicit AppSearch(const AppDirectory& directory, QObject* parent = nullptr);

    // The applications found, by name, at most `resultLimit`; empty at first.
    const QList<AppEntry>& results() const { return m_results; }
    // Searches the text, trimmed of spaces and tabs at both ends; nothing
    // is found for a text that is empty then. Entries the desktop hides
    // from its menus, and those that count as deleted, are never found.
    void run(const QString& text);

    static constexpr int resultLimit = 40;

Q_SIGNALS:
    // Only when the results differ from the ones before.
    void resultsChanged();

private:
    const AppDirectory& m_directory;
    std::optional<QList<AppEntry>> m_entries;
    QList<AppEntry> m_results;
};

} // namespace tavrin
