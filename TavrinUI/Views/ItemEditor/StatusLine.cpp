/*
 * Turns a save state into the line shown for it, or into nothing when idle. StatusLine::of picks
 * the text, symbol and tone by the state's kind, and hands a finished save on to saved(), which
 * words it by what is known of Espanso's reload. Both work from their argument alone and keep no
 * state.
 */
#include "TavrinUI/Views/ItemEditor/StatusLine.h"

namespace tavrin {

namespace {

const QString separator = QStringLiteral(" \u00B7 ");

// Each text opens with "Saved", whatever Espanso answered: the confirmation only adds to it, and a
// rejection turns the line red without calling the save undone.
StatusLine saved(const EngineConfirmation& confirmation)
{
    const QString checkmark = QStringLiteral("checkmark");
    switch (confirmation.kind) {
    case EngineConfirmation::Kind::checking: return {QStringLiteral("Saved"), checkmark, Tone::secondary};
    case EngineConfirmation::Kind::reloaded:
        return {QStringLiteral("Saved") + separator + QStringLiteral("Espanso reloaded"),
                QStringLiteral("checkmark.circle"), Tone::green};
    case EngineConfirmation::Kind::notRunning:
        return {QStringLiteral("Saved") + separator + QStringLiteral("Espanso is not running"), checkmark, Tone::secondary};
    case EngineConfirmation::Kind::notConfirmed:
        return {QStringLiteral("Saved") + separator + QStringLiteral("Espanso has not confirmed the reload"), checkmark,
                Tone::secondary};
    case EngineConfirmation::Kind::setIsOff:
        return {QStringLiteral("Saved") + separator + QStringLiteral("this set is off"), checkmark, Tone::secondary};
    case EngineConfirmation::Kind::rejected:
        return {QStringLiteral("Saved, but Espanso reports: ") + confirmation.message, QStringLiteral("xmark.octagon"),
                Tone::red};
    }
    // Reached only for a kind that no case names; the line then claims no more than the save
    // itself.
    return {QStringLiteral("Saved"), checkmark, Tone::secondary};
}

} // namespace

std::optional<StatusLine> StatusLine::of(const SaveState& state)
{
    switch (state.kind) {
    case SaveState::Kind::invalid:
        return StatusLine {QStringLiteral("Not saved") + separator + state.message,
                           QStringLiteral("exclamationmark.circle"), Tone::orange};
    case SaveState::Kind::saved: return saved(state.confirmation);
    case SaveState::Kind::failed:
        return StatusLine {QStringLiteral("Not saved") + separator + state.message, QStringLiteral("xmark.octagon"),
                           Tone::red};
    case SaveState::Kind::conflict:
        return StatusLine {QStringLiteral("Changed by another program"), QStringLiteral("exclamationmark.triangle"),
                           Tone::orange};
    case SaveState::Kind::idle: break;
    }
    // Idle leaves the switch by its break and ends here, as would a kind without a case.
    return std::nullopt;
}

} // namespace tavrin
