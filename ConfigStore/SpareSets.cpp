/*
 * Builds a second array element by element, since copying the QList itself would only share it,
 * and hands it out once.
 */
#include "ConfigStore/SpareSets.h"

namespace tavrin {

SpareSets::SpareSets(const QList<SnippetSet>& source)
    : m_source(source)
    , m_copy(source.cbegin(), source.cend())
{
}

bool SpareSets::copies(const QList<SnippetSet>& sets) const
{
    // Compares array addresses and sizes, not elements.
    return !m_source.isEmpty() && m_source.constData() == sets.constData() && m_source.size() == sets.size()
        && m_copy.size() == sets.size() && m_copy.isDetached();
}

QList<SnippetSet> SpareSets::take()
{
    m_source = {};
    return std::exchange(m_copy, {});
}

} // namespace tavrin
