// A click on a header of the item table and a keystroke in the search, on a
// set of 10,000 items: the model sorts or searches its rows, the table
// takes the new rows, and the window lays out and paints. Measured against
// the same click and keystroke in a stock Qt table over a sorting and
// filtering proxy of the same texts, in the same run; and the first
// keystroke of a search after a reload, which makes the rows searches pick from. The budget is a
// frame, 16 ms. Run on a release build:
//   cmake --preset release && cmake --build --preset release -j4
//   build/release/bench/ItemTableUpdates

#include "Platform/FakeWorkspace.h"
#include "TavrinUI/AppModel.h"
#include "TavrinUI/MemorySettingsStore.h"
#include "TavrinUI/Views/MainWindow/SnippetListView.h"
#include "TavrinUI/Views/MainWindow/SnippetTable.h"
#include "bench/GeneratedItems.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <benchmark/benchmark.h>

using namespace tavrin;
using namespace tavrin::bench;

namespace {

constexpr int itemCount = 10'000;

// The generated items as one set, in one file.
SnippetSet bigSet()
{
    QList<Snippet> snippets;
    for (const SnippetSet& set : setsOf(itemCount)) {
        for (Snippet snippet : set.snippets) {
            snippet.id = {QStringLiteral("match/big.yml"), int(snippets.size())};
            snippets.append(snippet);
        }
    }
    return SnippetSet::make(QStringLiteral("big.yml"), QStringLiteral("Big"), SnippetSet::Kind::abbreviations, true,
                            {{QStringLiteral("match/big.yml"), QStringLiteral("/c/match/big.yml")}}, snippets, {},
                            std::nullopt);
}

void clickHeader(QHeaderView& header, int column)
{
    const QPointF at(header.sectionViewportPosition(column) + header.sectionSize(column) / 2.0, header.height() / 2.0);
    const QPointF global = header.viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(header.viewport(), &press);
    QApplication::sendEvent(header.viewport(), &release);
    QApplication::processEvents();
}

struct ItemList {
    AppModel model {AppEnvironment {}, [] {
                        AppModel::Services services;
                        services.defaults = std::make_shared<MemorySettingsStore>();
                        return services;
                    }()};
    SnippetListView list {model, std::make_shared<FakeWorkspace>()};

    ItemList()
    {
        model.setConfigFolder(QStringLiteral("/c"));
        model.setSets({bigSet()});
        model.setHasLoaded(true);
        model.setSelectedSetID(QStringLiteral("big.yml"));
        list.resize(800, 600);
        list.show();
        QApplication::processEvents();
    }
};

// The stock table: the same four texts in a standard model behind a proxy
// that sorts on header clicks and filters by a fixed string.
struct StockTable {
    QStandardItemModel items;
    QSortFilterProxyModel proxy;
    QTableView table;

    StockTable()
    {
        items.setColumnCount(4);
        for (const Snippet& snippet : bigSet().snippets) {
            items.appendRow({new QStandardItem(snippet.triggers.value(0)), new QStandardItem(snippet.expansion.text()),
                             new QStandardItem(snippet.label.value_or(QString())), new QStandardItem});
        }
        proxy.setSourceModel(&items);
        proxy.setFilterKeyColumn(-1);
        proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
        table.setModel(&proxy);
        table.setSortingEnabled(true);
        table.verticalHeader()->setDefaultSectionSize(22);
        table.resize(800, 600);
        table.show();
        QApplication::processEvents();
    }
};

void headerClickInTheItemTable(benchmark::State& state)
{
    ItemList shown;
    QHeaderView& header = *shown.list.table()->horizontalHeader();
    int column = SnippetTableModel::expansion;
    for (auto _ : state) {
        clickHeader(header, column);
        column = column == SnippetTableModel::expansion ? SnippetTableModel::description : SnippetTableModel::expansion;
    }
}

void headerClickInAStockTable(benchmark::State& state)
{
    StockTable stock;
    int column = 1;
    for (auto _ : state) {
        clickHeader(*stock.table.horizontalHeader(), column);
        column = column == 1 ? 2 : 1;
    }
}

void searchKeystrokeInTheItemList(benchmark::State& state)
{
    ItemList shown;
    const QStringList typed = keystrokes();
    for (auto _ : state) {
        for (const QString& query : typed) {
            shown.model.setSearchText(query);
            QApplication::processEvents();
        }
        shown.model.setSearchText(QString());
        QApplication::processEvents();
    }
    perKeystroke(state, typed.size() + 1);
}

// The first keystroke of a search after a reload, which makes the rows the
// search picks from: each round gives the model its sets again, untimed.
void firstSearchKeystrokeAfterAReload(benchmark::State& state)
{
    ItemList shown;
    // A reload that changed one item, in turn.
    SnippetSet versions[2] = {bigSet(), bigSet()};
    versions[1].snippets[0].label = QStringLiteral("changed");
    int next = 1;
    for (auto _ : state) {
        state.PauseTiming();
        shown.model.setSearchText(QString());
        shown.model.setSets({versions[next]});
        next = 1 - next;
        QApplication::processEvents();
        state.ResumeTiming();
        shown.model.setSearchText(keystrokes().first());
        QApplication::processEvents();
    }
}

void searchKeystrokeInAStockTable(benchmark::State& state)
{
    StockTable stock;
    const QStringList typed = keystrokes();
    for (auto _ : state) {
        for (const QString& query : typed) {
            stock.proxy.setFilterFixedString(query);
            QApplication::processEvents();
        }
        stock.proxy.setFilterFixedString(QString());
        QApplication::processEvents();
    }
    perKeystroke(state, typed.size() + 1);
}

} // namespace

BENCHMARK(headerClickInTheItemTable)->Unit(benchmark::kMillisecond);
BENCHMARK(headerClickInAStockTable)->Unit(benchmark::kMillisecond);
BENCHMARK(searchKeystrokeInTheItemList)->Unit(benchmark::kMillisecond);
BENCHMARK(firstSearchKeystrokeAfterAReload)->Unit(benchmark::kMillisecond);
BENCHMARK(searchKeystrokeInAStockTable)->Unit(benchmark::kMillisecond);
