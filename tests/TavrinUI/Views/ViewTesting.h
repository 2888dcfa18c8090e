#pragma once

#include "Platform/FakeWorkspace.h"
#include "tests/TavrinUI/ModelTesting.h"

#include <gtest/gtest.h>
#include <memory>

namespace tavrin::test {

// A set that could not be read: no items, one unreadable problem.
inline SnippetSet unreadableSet(const QString& id, std::optional<int> line, const QString& message)
{
    SnippetSet broken = set(id, {});
    broken.problems = {{SetProblem::Severity::unreadable, QStringLiteral("match/") + id, line, message}};
    return broken;
}

// An installed package with the items of its files.
inline SnippetSet package(const QString& name, QList<Snippet> snippets, int fileCount = 1)
{
    QList<SetFile> files;
    for (int i = 0; i < fileCount; ++i) {
        const QString path = QStringLiteral("match/packages/%1/package%2.yml").arg(name).arg(i ? QString::number(i) : QString());
        files.append({path, QStringLiteral("/c/") + path});
    }
    return SnippetSet::make(QStringLiteral("packages/") + name, name, SnippetSet::Kind::package, true, files,
                            std::move(snippets), {}, std::nullopt);
}

// A headless model the views are built on, and a workspace that records
// what the views hand to the desktop. The model's parts are ModelParts, or
// FolderModelParts where the views start loads of a folder on disk.
template<typename Parts = ModelParts>
struct ViewTestWith : ::testing::Test {
    Parts parts;
    std::unique_ptr<AppModel> model = parts.makeModel();
    std::shared_ptr<FakeWorkspace> workspace = std::make_shared<FakeWorkspace>();

    // The model as a finished load of the folder /c leaves it.
    void load(QList<SnippetSet> sets)
    {
        model->setConfigFolder(QStringLiteral("/c"));
        model->setDuplicates(DuplicateIndex(sets));
        model->setSets(std::move(sets));
        model->setHasLoaded(true);
    }
};

using ViewTest = ViewTestWith<>;

} // namespace tavrin::test
