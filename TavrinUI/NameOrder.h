#pragma once

#include "SnippetModel/UnicodeText.h"

#include <QList>
#include <QLocale>
#include <algorithm>
#include <utility>

namespace tavrin {

// Puts items in the order of the names people see them by, as a file
// manager lists them: letter case aside, runs of digits by their value
// ("App 9" before "App 10"), in the user's language. Items of equal names
// keep their order.
template<typename Item, typename NameOf>
void sortByName(QList<Item>& items, NameOf nameOf)
{
    const QString language = QLocale::system().name();
    QList<std::pair<QByteArray, Item>> keyed;
    keyed.reserve(items.size());
    for (Item& item : items)
        keyed.append({UnicodeText::sortKey(nameOf(item), language), std::move(item)});
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    items.clear();
    for (auto& [key, item] : keyed)
        items.append(std::move(item));
}

} // namespace tavrin
