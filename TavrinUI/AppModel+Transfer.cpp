#include "TavrinUI/AppModel.h"

#include "TavrinUI/TransferPlan.h"

namespace tavrin {

namespace {

QString quotedNames(const QStringList& names)
{
    QStringList quoted;
    for (const QString& name : names)
        quoted.append(QStringLiteral("“%1”").arg(name));
    return quoted.join(QStringLiteral(", "));
}

// The writer's sentences end in the system's reason, without a full stop.
QString asSentence(const QString& text)
{
    return text.endsWith(u'.') ? text : text + u'.';
}

} // namespace

bool AppModel::transferItems(const QList<Snippet::ID>& items, const QString& targetSetID, bool copy)
{
    const std::optional<ConfigWriter> writer = this->writer();
    if (!writer)
        return false;
    const SnippetSet* target = setWithID(targetSetID);
    if (!target || target->isPackage() || target->isUnreadable() || target->files.isEmpty())
        return false;
    const QString targetFile = target->files.first().path;
    const QString targetName = target->name;

    // The save may parse a file again, which replaces the sets.
    const bool saved = saveNow();

    // The items as the list shows them, to be found unchanged in their files.
    QList<Snippet> chosen;
    for (const Snippet::ID& id : items) {
        // Only items of a loaded set travel: an identifier dropped from
        // elsewhere names no file Tavrin shows.
        const SnippetSet* source = setContaining(id.file);
        const std::optional<Snippet> shown = snippet(id);
        if (id.file == targetFile || id.index < 0 || !source || !shown || (!copy && source->isPackage()))
            continue;
        chosen.append(*shown);
    }
    if (chosen.isEmpty())
        return false;
    // The transfer ends the edit of the open item, so changes it could not
    // save would be lost with it: they stay in the editor instead.
    if (!saved) {
        setAlertMessage(notSavedSentence(unsavedReason()) + (copy ? QStringLiteral(" Nothing was copied.")
                                                                  : QStringLiteral(" Nothing was moved.")));
        return false;
    }

    // Case notes go with the items to the target set, under the
    // abbreviation their trigger form shows.
    QStringList caseNoteKeys;
    for (const Snippet& item : chosen) {
        const SnippetSet* source = setContaining(item.id.file);
        if (item.isRegex() || !source)
            continue;
        const QString& prefix = source->info.prefix;
        const QString& suffix = source->info.suffix;
        const TriggerForm form = TriggerForm::fromTriggers(item.triggers, prefix, suffix, false);
        if (!m_sidecar.isCaseInsensitive(form.abbreviation, source->id))
            continue;
        const TriggerForm noted = TriggerForm::fromTriggers(item.triggers, prefix, suffix, true);
        if (noted.isCaseInsensitive)
            caseNoteKeys.append(noted.abbreviation);
    }

    const std::expected<TransferPlan, EditError> plan
        = TransferPlan::make(chosen, targetFile, copy, [&](const QString& path) { return writer->read(path); });
    if (!plan) {
        reload();
        setAlertMessage(plan.error().message());
        return false;
    }

    const std::optional<quint64> logPosition = m_engineLog ? m_engineLog->position() : std::nullopt;
    const std::expected<void, EditError> targetWritten
        = writer->write(plan->target.after, targetFile, plan->target.before);
    if (!targetWritten) {
        reload();
        setAlertMessage(targetWritten.error().message());
        return false;
    }
    noteOwnWrite();
    FileChange change {{plan->target}, std::nullopt,
                       copy ? QStringLiteral("Copy to Set") : QStringLiteral("Move to Set")};

    // Once the target holds the copies, a source that can't be written
    // keeps its items too. What was written stays one undoable change, and
    // the alert says where the items are.
    std::optional<QString> failure;
    QStringList unwritten;
    for (const FileVersion& source : plan->sources) {
        if (!failure) {
            const std::expected<void, EditError> written = writer->write(source.after, source.path, source.before);
            if (written) {
                noteOwnWrite();
                change.files.append(source);
                continue;
            }
            failure = asSentence(written.error().message());
        }
        const SnippetSet* set = setContaining(source.path);
        unwritten.append(set ? set->name : source.path);
    }

    change.notes = updateSidecar([&](Sidecar& notes) {
        for (const QString& key : caseNoteKeys)
            notes.setCaseInsensitive(true, key, targetSetID);
    });
    registerUndo(std::move(change));

    closeEditorForOwnReload();
    reload();
    beginEditing();
    setSaveState(SaveState::saved(EngineConfirmation::checking()));
    confirmReload(targetFile, logPosition);

    if (failure) {
        setAlertMessage(
            QStringLiteral("%1 The items were copied to “%2” but not removed from %3, so they are in both places now.")
                .arg(*failure, targetName, quotedNames(unwritten)));
        return false;
    }
    return true;
}

} // namespace tavrin
