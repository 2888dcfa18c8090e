#pragma once

#include "ConfigStore/Sidecar.h"
#include "tests/TavrinUI/ModelTesting.h"

#include <gtest/gtest.h>

namespace tavrin::test {

// A match file of plain items "- trigger: T / replace: text of T".
inline QByteArray plainItems(const QStringList& triggers)
{
    QByteArray text = "matches:\n";
    for (const QString& trigger : triggers)
        text += "  - trigger: \"" + trigger.toUtf8() + "\"\n    replace: \"text of " + trigger.toUtf8() + "\"\n";
    return text;
}

// A real user's config folder from the corpus (PauliusU's dotfiles: two
// match files and two config files), copied in as the config folder.
inline void copyCorpusFolder(const FolderModelParts& parts)
{
    const QString corpus = QStringLiteral("corpus/dotfiles/PauliusU__dotfiles/espanso/");
    for (const char* file : {"config/default.yml", "config/vscode.yml", "match/base.yml", "match/date-time.yml"})
        parts.scratch.copyFixture(corpus + file, QStringLiteral("cf/") + file);
}

// A model that has loaded a config folder on disk, with the item list on
// match/base.yml and its first item open.
struct EditingTest : ::testing::Test {
    FolderModelParts parts;
    std::unique_ptr<AppModel> model;

    void load()
    {
        model = parts.makeModel();
        await(model->load());
        settle();
    }

    // Notes written before the load, as Tavrin would have kept them.
    void writeNotes(const Sidecar& notes) { parts.write(".tavrin/metadata.json", notes.encodedData()); }

    void select(const QString& file, int index) { model->setSelectedSnippetID(Snippet::ID {file, index}); }

    void typeExpansion(const QString& text)
    {
        model->editDraft([&](MatchDraft& draft) { draft.expansion = Expansion::of(Expansion::Kind::text, text); });
    }

    // The autosave delay passes.
    void waitOutTheDelay() { parts.clock->advance(std::chrono::milliseconds(model->preferences().autosaveDelay())); settle(); }

    bool hasPendingAutosave() const { return parts.clock->pendingSleeps() > 0; }

    void TearDown() override
    {
        model.reset();
        settle(); // tasks of the model end now that it is gone
    }
};

} // namespace tavrin::test
