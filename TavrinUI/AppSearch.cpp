/*
 * Filters the application list by name for the text given to run. The text and the names are
 * folded alike, so that the containment test compares them in the same form.
 */
#include "TavrinUI/AppSearch.h"

#include "SnippetModel/UnicodeText.h"
#include "TavrinUI/NameOrder.h"

namespace tavrin {

AppSearch::AppSearch(const AppDirectory& directory, QObject* parent)
    : QObject(parent)
    , m_directory(directory)
{
}

void AppSearch::run(const QString& text)
{
    const QString term = UnicodeText::folded(UnicodeText::trimmedSpaces(text));
    QList<AppEntry> found;
    if (!term.isEmpty()) {
        if (!m_entries)
            m_entries = m_directory.entries();
        for (const AppEntry& entry : *m_entries) {
            if (!entry.hidden && !entry.noDisplay && UnicodeText::folded(entry.name).contains(term))
                found.append(entry);
        }
        sortByName(found, [](const AppEntry& entry) { return entry.name; });
        // The cut follows the sort: of 60 matches, the first 40 by name stay, not the first 40
        // read.
        if (found.size() > resultLimit)
            found.resize(resultLimit);
    }
    if (found == m_results)
        return;
    m_results = std::move(found);
    Q_EMIT resultsChanged();
}

} // namespace tavrin
