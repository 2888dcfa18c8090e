#include "tests/ConfigStore/CorpusItemEdits.h"
#include "tests/ConfigStore/EditPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;

namespace {

using test::EditSite;
using test::ItemText;

// An item that asks for the clipboard with the older "force_clipboard" key
// is one the form can change and shows as using the clipboard; a change
// that leaves the insert mode alone leaves the key as it was written.
TEST(MatchFileEditorLegacyKeysCorpus, ItemsWithForceClipboardAreEditedKeepingTheKey)
{
    test::Violations violations;
    for (const EditSite& site : test::corpusEditSites()) {
        const std::optional<ItemText> old = ItemText::of(site.text, site.parsed, site.index);
        if (!old || !old->value(u"force_clipboard"))
            continue;
        const Snippet& item = *site.parsed.snippet(site.index);
        const YamlNode& key = *old->item().pairs()[size_t(old->keys().indexOf(QStringLiteral("force_clipboard")))].key;
        const QString line = old->lines()[key.start().line - 1];
        bool kept = !item.needsAdvancedYAML && item.options.insertMode() == ForceMode::clipboard;
        if (kept) {
            MatchDraft draft = MatchDraft::from(item);
            draft.label += QStringLiteral(" (edited)");
            const std::expected<MatchFileEditor::EditedFile, EditError> saved = test::save(site, draft);
            ASSERT_TRUE(saved.has_value()) << site.where.toStdString() << ": " << saved.error().message().toStdString();
            const std::optional<ItemText> now = ItemText::of(*saved, site.index);
            ASSERT_TRUE(now);
            kept = now->text().contains(line);
        }
        // Another insert mode is written in the key's place.
        if (kept) {
            MatchDraft draft = MatchDraft::from(item);
            draft.options.setInsertMode(ForceMode::keys);
            const std::expected<MatchFileEditor::EditedFile, EditError> saved = test::save(site, draft);
            ASSERT_TRUE(saved.has_value()) << site.where.toStdString() << ": " << saved.error().message().toStdString();
            const std::optional<ItemText> now = ItemText::of(*saved, site.index);
            ASSERT_TRUE(now);
            QStringList expected = old->lines();
            expected[key.start().line - 1].replace(QStringLiteral("force_clipboard: true"), QStringLiteral("force_mode: keys"));
            kept = now->lines() == expected;
        }
        violations.check(kept, site.where);
    }
    EXPECT_EQ(violations.count(), 0) << violations.report();
    EXPECT_GE(violations.cases(), 20);
}

} // namespace
