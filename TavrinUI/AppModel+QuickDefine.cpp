/*
 * Makes a new abbreviation from the clipboard or from text selected in another app. The captured
 * text becomes a request shown in the quick-define window, or a sentence in the main window when
 * there is none. Saving checks the draft first, then saves the item open in the main window,
 * selects the target set and adds the item to that set's first file. The sets offered, the default
 * choice and the save all draw on quickDefineSets, so a set that stops qualifying is refused at
 * each step.
 */
#include "ConfigStore/MatchFileEditor.h"
#include "Platform/PlatformWords.h"
#include "SnippetModel/UnicodeText.h"
#include "TavrinUI/AppModel.h"

namespace tavrin {

namespace {

const QString quickDefineSetKey = QStringLiteral("quickDefineSet");

// The set among those Quick Define offers.
std::optional<SnippetSet> quickDefineSet(const QList<SnippetSet>& targets, const std::optional<QString>& id)
{
    // An absent ID matches nothing, and neither does the ID of a set that is no longer offered.
    for (const SnippetSet& set : targets) {
        if (id && set.id == *id)
            return set;
    }
    return std::nullopt;
}

// The triggers of a new item in the set: its affixes, and its case forms
// when the set ignores case.
QStringList triggersOf(const QString& abbreviation, const SetInfo& info)
{
    const TriggerForm form {abbreviation, {}, info.defaultCase == CaseMode::insensitive, true};
    return form.triggers(info.prefix, info.suffix);
}

// The New Item window on the captured text.
void openQuickDefine(AppModel& model, QuickDefineRequest::Source source, const QString& text)
{
    // The request is set before the window opens, so the window finds its text there.
    model.setQuickDefine(QuickDefineRequest::make(source, text));
    if (model.openWindow)
        model.openWindow(QStringLiteral("quick-define"));
}

// Why nothing was captured, in the main window.
void refuseQuickDefine(AppModel& model, const QString& sentence)
{
    model.setAlertMessage(sentence);
    model.showMainWindow();
}

} // namespace

// Without a reader installed the answer is the same as for a clipboard without text.
std::optional<QString> AppModel::readClipboard() const
{
    return m_readClipboard ? m_readClipboard() : std::nullopt;
}

void AppModel::setQuickDefine(std::optional<QuickDefineRequest> request)
{
    assign(m_quickDefine, std::move(request), &AppModel::quickDefineChanged);
}

void AppModel::newItemFromClipboard()
{
    const std::optional<QString> text = readClipboard();
    // White space alone is text too.
    if (!text || text->isEmpty())
        refuseQuickDefine(*this, QStringLiteral("The clipboard holds no text."));
    else
        openQuickDefine(*this, QuickDefineRequest::Source::clipboard, *text);
}

// Permission is tested before the selection is read, so that a missing permission isn't reported
// as an empty selection.
void AppModel::newItemFromSelection(const InsertionDevice& device)
{
    if (!device.canReadSelection()) {
        refuseQuickDefine(*this, PlatformWords::selectionNeedsPermission);
        return;
    }
    const std::optional<QString> text = device.selectedText();
    if (!text || text->isEmpty())
        refuseQuickDefine(*this, QStringLiteral("No text is selected in the frontmost app."));
    else
        openQuickDefine(*this, QuickDefineRequest::Source::selection, *text);
}

// Only abbreviation sets that can be read and have a file qualify. The file test is what lets
// quickDefineFilePath and saveQuickDefine take the first file without asking.
QList<SnippetSet> AppModel::quickDefineSets() const
{
    QList<SnippetSet> targets;
    for (const SnippetSet& set : m_sets) {
        if (set.kind == SnippetSet::Kind::abbreviations && !set.isUnreadable() && !set.files.isEmpty())
            targets.append(set);
    }
    return targets;
}

// The set last saved to comes first, then the one selected in the main window, then the first on
// offer. The first two are checked against the offer, because a remembered set may have been
// deleted and the selected one may be a package.
std::optional<QString> AppModel::defaultQuickDefineSet() const
{
    const QList<SnippetSet> targets = quickDefineSets();
    const auto offered = [&](const std::optional<QString>& id) {
        return id && std::any_of(targets.begin(), targets.end(), [&](const SnippetSet& set) { return set.id == *id; });
    };
    if (const std::optional<QString> remembered = m_defaults->text(quickDefineSetKey); offered(remembered))
        return remembered;
    if (offered(m_selectedSetID))
        return m_selectedSetID;
    if (!targets.isEmpty())
        return targets.first().id;
    return std::nullopt;
}

std::optional<QString> AppModel::quickDefineFilePath(const std::optional<QString>& setID) const
{
    const std::optional<SnippetSet> set = quickDefineSet(quickDefineSets(), setID);
    if (!set)
        return std::nullopt;
    return set->files.first().path;
}

// Shows the triggers through the same function that saveQuickDefine uses, though here the
// abbreviation is not trimmed first.
QStringList AppModel::quickDefineTriggers(const QString& abbreviation, const QString& setID) const
{
    const std::optional<SnippetSet> set = quickDefineSet(quickDefineSets(), setID);
    return set ? triggersOf(abbreviation, set->info) : QStringList();
}

// Returns nothing on success and otherwise a sentence to show. On failure the request is left in
// place, so the captured text isn't lost.
std::optional<QString> AppModel::saveQuickDefine(const QString& abbreviation, const QString& label,
                                                 const QString& text, const QString& setID)
{
    const std::optional<SnippetSet> set = quickDefineSet(quickDefineSets(), setID);
    if (!set)
        return QStringLiteral("Choose a set.");
    const QString file = set->files.first().path;
    const SetInfo info = set->info;
    const QString trimmedAbbreviation = UnicodeText::trimmedSpaces(abbreviation);

    MatchDraft draft;
    draft.triggers = triggersOf(trimmedAbbreviation, info);
    draft.expansion = Expansion::of(Expansion::Kind::text, text);
    draft.label = UnicodeText::trimmedSpaces(label);
    draft.options.word = info.defaultExpand == ExpandMode::wordBreak;
    draft.options.propagateCase = info.defaultCase == CaseMode::affectsExpansion;
    // Checked before anything in the main window is touched, so a faulty draft changes neither the
    // open item nor the selection.
    if (const std::optional<QString> problem = draft.problem())
        return problem;

    // The edit below changes a set's file, so an item still being edited has to be settled first;
    // if it can't be saved, nothing is added.
    if (!saveNow())
        return QStringLiteral("Finish the item being edited in the main window first.");
    if (!m_searchText.isEmpty())
        setSearchText(QString());
    setSelectedSetID(setID);

    std::function<void(Sidecar&)> notes;
    // For a set that ignores case, the case forms are written out as triggers; the note records
    // the abbreviation they came from and that case is ignored.
    if (info.defaultCase == CaseMode::insensitive) {
        notes = [trimmedAbbreviation, setID](Sidecar& sidecar) {
            sidecar.setCaseInsensitive(true, trimmedAbbreviation, setID);
        };
    }
    // The edit works on the bytes handed to it, not on text read earlier. The index that addItem
    // reports is joined with the file to form the new item's ID.
    const std::optional<EditError> failure = applyFileEdit(
        file, QStringLiteral("New Abbreviation"),
        [draft, file](const QByteArray& bytes) -> std::expected<FileEditResult, EditError> {
            const std::expected<MatchFileEditor::NewItem, EditError> added = MatchFileEditor::addItem(draft, bytes, file);
            if (!added)
                return std::unexpected(added.error());
            return FileEditResult {added->bytes, Snippet::ID {file, added->index}};
        },
        notes);
    if (failure)
        return failure->message();
    // Reached only after the edit succeeded, so a failed attempt doesn't change the set offered
    // next time.
    m_defaults->setText(quickDefineSetKey, setID);
    setQuickDefine(std::nullopt);
    return std::nullopt;
}

} // namespace tavrin
