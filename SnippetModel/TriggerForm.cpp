/*
 * Converts between a file's flat list of triggers and the form of one abbreviation with aliases.
 * fromTriggers() takes the affixes off first and looks for case forms second; triggers() goes the
 * other way, making case forms of the bare text and putting the affixes around each. The two must
 * mirror each other, or a form read from a file would not give its list back.
 */
#include "SnippetModel/TriggerForm.h"

#include "SnippetModel/Hashing.h"

#include <algorithm>

namespace tavrin {

namespace {

bool containsText(const QStringList& texts, const QString& text)
{
    return std::any_of(texts.begin(), texts.end(), [&](const QString& t) { return equalTexts(t, text); });
}

void appendOnce(QStringList& texts, const QString& text)
{
    if (!containsText(texts, text))
        texts.append(text);
}

// The first character that is a letter in its upper-case form; a text
// without letters stays as it is.
QString firstLetterUppercased(const QString& text)
{
    // Characters that don't start with a letter are passed over, so ":hello" becomes ":Hello".
    QStringList characters = UnicodeText::graphemes(text);
    for (QString& character : characters) {
        if (UnicodeText::isLetter(character.toUcs4().front())) {
            character = UnicodeText::uppercased(character);
            break;
        }
    }
    return characters.join(QString());
}

} // namespace

// The trigger itself stays first, since fromTriggers() compares these variants in order with the
// file's list. Forms that coincide are dropped: ":abc" gives :abc, :Abc, :ABC, and "12" gives just
// 12.
QStringList TriggerForm::caseVariants(const QString& trigger)
{
    const QString lower = UnicodeText::lowercased(trigger);
    QStringList result {trigger};
    appendOnce(result, lower);
    appendOnce(result, firstLetterUppercased(lower));
    appendOnce(result, UnicodeText::uppercased(trigger));
    return result;
}

bool TriggerForm::hasAffixes(const QString& trigger, const QString& prefix, const QString& suffix)
{
    // Strictly greater, so that some text is left and the affixes can't overlap: with ":" on both
    // sides, "::" fails (2 against 2) and ":a:" passes.
    return UnicodeText::graphemeCount(trigger) > UnicodeText::graphemeCount(prefix) + UnicodeText::graphemeCount(suffix)
        && UnicodeText::startsWithCharacters(trigger, prefix) && UnicodeText::endsWithCharacters(trigger, suffix);
}

QString TriggerForm::stripAffixes(const QString& trigger, const QString& prefix, const QString& suffix)
{
    if (!hasAffixes(trigger, prefix, suffix))
        return trigger;
    // Boundaries are UTF-16 offsets, one more than there are characters. For ":abc;" with ":" and
    // ";" they run from 0 to 5: start is 1, end is boundaries[6 - 1 - 1] = 4, and "abc" is left.
    const QList<qsizetype> boundaries = UnicodeText::graphemeBoundaries(trigger);
    const qsizetype start = boundaries[UnicodeText::graphemeCount(prefix)];
    const qsizetype end = boundaries[boundaries.size() - 1 - UnicodeText::graphemeCount(suffix)];
    return trigger.mid(start, end - start);
}

QString TriggerForm::replaceAffixes(const QString& trigger, const QString& prefix, const QString& suffix,
                                    const QString& newPrefix, const QString& newSuffix)
{
    return newPrefix + stripAffixes(trigger, prefix, suffix) + newSuffix;
}

TriggerForm TriggerForm::fromTriggers(const QStringList& triggers, const QString& prefix, const QString& suffix,
                                      bool caseInsensitive)
{
    TriggerForm form;
    QStringList working = triggers;
    if (!prefix.isEmpty() || !suffix.isEmpty()) {
        const bool allBear = std::all_of(triggers.begin(), triggers.end(),
                                         [&](const QString& t) { return hasAffixes(t, prefix, suffix); });
        const bool allEmpty = std::all_of(triggers.begin(), triggers.end(), [](const QString& t) { return t.isEmpty(); });
        // All or nothing: one trigger without the affixes keeps the whole list unstripped.
        form.usesAffixes = allBear || allEmpty;
        if (form.usesAffixes) {
            for (QString& trigger : working)
                trigger = stripAffixes(trigger, prefix, suffix);
        }
    }

    if (caseInsensitive) {
        QStringList bases;
        QStringList variantsOfBases;
        for (const QString& trigger : working) {
            const bool isVariantOfEarlier = std::any_of(bases.begin(), bases.end(), [&](const QString& base) {
                return containsText(caseVariants(base), trigger);
            });
            if (isVariantOfEarlier)
                continue;
            bases.append(trigger);
            variantsOfBases += caseVariants(trigger);
        }
        // The bases' case forms must give the list back exactly, in order. hello, Hello, HELLO has
        // the base hello and matches; hello, HELLO has three forms against two triggers, so HELLO
        // stays as a plain alias.
        if (equalTexts(variantsOfBases, working)) {
            form.abbreviation = bases.isEmpty() ? QString() : bases.first();
            form.aliases = bases.mid(1);
            form.isCaseInsensitive = true;
            return form;
        }
    }
    form.abbreviation = working.isEmpty() ? QString() : working.first();
    form.aliases = working.mid(1);
    return form;
}

QStringList TriggerForm::triggers(const QString& prefix, const QString& suffix) const
{
    QStringList result;
    for (const QString& entry : QStringList {abbreviation} + aliases) {
        // Empty entries stay where they are, for the draft's validation to report.
        if (entry.isEmpty()) {
            result.append(entry);
            continue;
        }
        for (const QString& form : isCaseInsensitive ? caseVariants(entry) : QStringList {entry})
            appendOnce(result, usesAffixes ? prefix + form + suffix : form);
    }
    return result;
}

bool TriggerForm::operator==(const TriggerForm& other) const
{
    return equalTexts(abbreviation, other.abbreviation) && equalTexts(aliases, other.aliases)
        && isCaseInsensitive == other.isCaseInsensitive && usesAffixes == other.usesAffixes;
}

} // namespace tavrin

// Mixes in the same four fields that operator== compares; the two have to change together, as
// equal forms must hash alike.
size_t std::hash<tavrin::TriggerForm>::operator()(const tavrin::TriggerForm& form) const
{
    size_t seed = 0;
    tavrin::hashText(seed, form.abbreviation);
    tavrin::hashTexts(seed, form.aliases);
    tavrin::hashValue(seed, form.isCaseInsensitive);
    tavrin::hashValue(seed, form.usesAffixes);
    return seed;
}
