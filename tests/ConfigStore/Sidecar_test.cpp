/*
 * Checks Sidecar as a plain value, without files: its JSON text, how much of damaged input
 * survives decoding, and how edits change its two maps. Both maps are keyed by a set's file name,
 * and matches has the item's text as a second key. They are independent, so a set may have notes
 * without settings. The tests mostly edit through the setters, which drop entries that no longer
 * hold anything, and compare whole values, so a stray empty entry counts as a difference.
 */
#include "ConfigStore/Sidecar.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;

namespace {

// Only work/mail.yml gets settings; base.yml has just a note. Sets and items are added out of
// order, "sig" before "addr" and work/mail.yml before base.yml, so the expected text also shows
// that keys are written sorted.
Sidecar sampleNotes()
{
    Sidecar notes;
    SetInfo work;
    work.name = QStringLiteral("Work – Mail");
    work.order = 2;
    work.prefix = QStringLiteral(":");
    notes.setInfo(work, "work/mail.yml");
    notes.setCaseInsensitive(true, "sig", "work/mail.yml");
    notes.setCaseInsensitive(true, "addr", "work/mail.yml");
    notes.setCaseInsensitive(true, "hi", "base.yml");
    return notes;
}

TEST(Sidecar, EmptyNotesStillWriteAllThreeKeys)
{
    // The bytes are compared exactly, down to the space before each colon and the final line
    // break, because the store's tests expect unchanged notes to give identical bytes.
    EXPECT_EQ(Sidecar().encodedData(), QByteArray("{\n"
                                                  "  \"matches\" : {},\n"
                                                  "  \"sets\" : {},\n"
                                                  "  \"version\" : 1\n"
                                                  "}\n"));
}

TEST(Sidecar, NotesAreWrittenInTheirOneFixedForm)
{
    // A stored set also writes members that sampleNotes left alone, such as the empty "notes" and
    // "suffix", but holdsRegularExpressions is absent while it has its default. The dash in the
    // name goes out as its three UTF-8 bytes, E2 80 93, and not as an escape.
    EXPECT_EQ(sampleNotes().encodedData(), QByteArray("{\n"
                                                      "  \"matches\" : {\n"
                                                      "    \"base.yml\" : {\n"
                                                      "      \"hi\" : {\n"
                                                      "        \"caseMode\" : \"insensitive\"\n"
                                                      "      }\n"
                                                      "    },\n"
                                                      "    \"work/mail.yml\" : {\n"
                                                      "      \"addr\" : {\n"
                                                      "        \"caseMode\" : \"insensitive\"\n"
                                                      "      },\n"
                                                      "      \"sig\" : {\n"
                                                      "        \"caseMode\" : \"insensitive\"\n"
                                                      "      }\n"
                                                      "    }\n"
                                                      "  },\n"
                                                      "  \"sets\" : {\n"
                                                      "    \"work/mail.yml\" : {\n"
                                                      "      \"countAs\" : \"expansions\",\n"
                                                      "      \"defaultCase\" : \"mustMatch\",\n"
                                                      "      \"defaultExpand\" : \"onMatch\",\n"
                                                      "      \"name\" : \"Work \xE2\x80\x93 Mail\",\n"
                                                      "      \"notes\" : \"\",\n"
                                                      "      \"order\" : 2,\n"
                                                      "      \"prefix\" : \":\",\n"
                                                      "      \"searchAbbreviations\" : true,\n"
                                                      "      \"searchExpansions\" : true,\n"
                                                      "      \"suffix\" : \"\"\n"
                                                      "    }\n"
                                                      "  },\n"
                                                      "  \"version\" : 1\n"
                                                      "}\n"));
}

TEST(Sidecar, WhatIsWrittenReadsBackAndWritesTheSameBytes)
{
    Sidecar notes = sampleNotes();
    // A version other than 1 has to survive the round trip; encoding must not reset it.
    notes.version = 7;
    // Written straight into the map, because setCaseInsensitive takes a bool and can only add an
    // "insensitive" note or remove one.
    notes.matches["odd.yml"]["x"] = MatchNote {CaseMode::affectsExpansion};
    const Sidecar::Decoded readBack = Sidecar::decoded(notes.encodedData());
    EXPECT_EQ(readBack.notes, notes);
    EXPECT_FALSE(readBack.lostSomething);
    EXPECT_EQ(readBack.notes.encodedData(), notes.encodedData());
}

TEST(Sidecar, LoadingIsLenientMemberByMember)
{
    const QByteArray goodSets = R"("sets": {"a.yml": {"prefix": ";"}})";
    const QByteArray goodMatches = R"("matches": {"a.yml": {"hi": {"caseMode": "insensitive"}}})";
    // Each row puts the good parts next to one fault. The version falls back to 1 when it is
    // absent, text or a fraction, without costing the other members. One bad note costs all of
    // matches: "Insensitive" with a capital is unknown, and the valid note on "hi" goes with it,
    // while sets stay. A missing or extra member is no loss.
    const struct {
        const char* name;
        QByteArray bytes;
        int version;
        bool hasSets;
        bool hasMatches;
        bool lost;
    } cases[] = {
        {"everything", "{\"version\": 1, " + goodSets + ", " + goodMatches + "}", 1, true, true, false},
        {"another version", "{\"version\": 3, " + goodSets + "}", 3, true, false, false},
        {"no members", "{}", 1, false, false, false},
        {"an extra member", "{\"extra\": [1], " + goodSets + "}", 1, true, false, false},
        {"version as text", "{\"version\": \"2\", " + goodSets + ", " + goodMatches + "}", 1, true, true, true},
        {"version with a fraction", "{\"version\": 1.5}", 1, false, false, true},
        {"a set that is not an object", "{\"sets\": {\"a.yml\": {}, \"b.yml\": 3}, " + goodMatches + "}", 1, false, true, true},
        {"sets not an object", "{\"sets\": [], " + goodMatches + "}", 1, false, true, true},
        {"an unknown case mode", "{" + goodSets + R"(, "matches": {"a.yml": {"hi": {"caseMode": "insensitive"}, "x": {"caseMode": "Insensitive"}}}})", 1, true, false, true},
        {"a note without case mode", "{" + goodSets + R"(, "matches": {"a.yml": {"hi": {}}}})", 1, true, false, true},
        {"a note that is not an object", "{" + goodSets + R"(, "matches": {"a.yml": {"hi": "insensitive"}}})", 1, true, false, true},
        {"an array", "[1, 2]", 1, false, false, true},
        {"not JSON", "version: 1", 1, false, false, true},
        {"empty", "", 1, false, false, true},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.name);
        const Sidecar::Decoded decoded = Sidecar::decoded(example.bytes);
        EXPECT_EQ(decoded.notes.version, example.version);
        // The good entries are all under a.yml, so its presence shows whether that member was
        // kept.
        EXPECT_EQ(decoded.notes.sets.contains("a.yml"), example.hasSets);
        EXPECT_EQ(decoded.notes.matches.contains("a.yml"), example.hasMatches);
        // "{}" is complete notes with everything at its default, so nothing is lost; empty input
        // is not JSON at all and counts as a loss.
        EXPECT_EQ(decoded.lostSomething, example.lost);
    }
    // The loop only sees that a.yml has an entry. This checks that the value inside it was read.
    EXPECT_EQ(Sidecar::decoded("{" + goodSets + "}").notes.info("a.yml").prefix, QStringLiteral(";"));
}

TEST(Sidecar, DefaultSettingsAreNotStored)
{
    Sidecar notes = sampleNotes();
    // Storing all defaults removes the entry. info() gives the same defaults for an absent id, so
    // its callers see no difference.
    notes.setInfo(SetInfo(), "work/mail.yml");
    EXPECT_FALSE(notes.sets.contains("work/mail.yml"));
    EXPECT_EQ(notes.info("work/mail.yml"), SetInfo());
    EXPECT_TRUE(notes.encodedData().contains("\"sets\" : {},"));

    SetInfo regex;
    regex.holdsRegularExpressions = false; // not the default
    // One field off its default is enough to keep the entry. A comparison with the defaults that
    // left this field out would lose it here.
    notes.setInfo(regex, "r.yml");
    EXPECT_EQ(notes.info("r.yml"), regex);
}

TEST(Sidecar, CaseNotesComeAndGoWithTheirSet)
{
    Sidecar notes = sampleNotes();
    EXPECT_TRUE(notes.isCaseInsensitive("hi", "base.yml"));
    EXPECT_FALSE(notes.isCaseInsensitive("hi", "work/mail.yml"));
    EXPECT_FALSE(notes.isCaseInsensitive("hi", "nowhere.yml"));

    const Sidecar before = notes;
    // Removing a note that isn't there must not add an empty entry for its set, as indexing the
    // map with a new key would; that would make the two values differ.
    notes.setCaseInsensitive(false, "unknown", "base.yml");
    notes.setCaseInsensitive(false, "unknown", "nowhere.yml");
    EXPECT_EQ(notes, before);

    // "hi" was the only note in base.yml, so the set's entry goes with it.
    notes.setCaseInsensitive(false, "hi", "base.yml");
    EXPECT_FALSE(notes.matches.contains("base.yml"));

    // Having a note is not enough: the answer depends on its case mode.
    notes.matches["base.yml"]["hi"] = MatchNote {CaseMode::affectsExpansion};
    EXPECT_FALSE(notes.isCaseInsensitive("hi", "base.yml"));
}

TEST(Sidecar, RenamingMovesSettingsAndNotesEachAsAWhole)
{
    Sidecar notes = sampleNotes();
    const Sidecar before = notes;
    // A rename that puts the entry under the new id and then removes the old one would lose the
    // set when both ids are the same.
    notes.renameSet("work/mail.yml", "work/mail.yml");
    EXPECT_EQ(notes, before);

    // base.yml has notes but no settings: only the notes move.
    notes.renameSet("base.yml", "home.yml");
    EXPECT_FALSE(notes.matches.contains("base.yml"));
    EXPECT_TRUE(notes.isCaseInsensitive("hi", "home.yml"));
    EXPECT_FALSE(notes.sets.contains("home.yml"));

    // Moving onto an id replaces what it held.
    notes.renameSet("work/mail.yml", "home.yml");
    EXPECT_EQ(notes.info("home.yml").prefix, QStringLiteral(":"));
    EXPECT_TRUE(notes.isCaseInsensitive("sig", "home.yml"));
    // The notes are not merged: "hi", which came from base.yml a moment ago, is gone, and only the
    // notes of work/mail.yml are left.
    EXPECT_FALSE(notes.isCaseInsensitive("hi", "home.yml"));

    // After both renames everything sits under home.yml, so forgetting that one id must clear its
    // settings and its notes alike.
    notes.forgetSet("home.yml");
    EXPECT_EQ(notes, Sidecar());
}

// applyChange works like a three-way merge: it looks for what differs between its two arguments
// and carries over just that, field by field within a set's settings. Here the prefix differs, so
// ";" is taken over; the name is the same in both, so the "Letters" given since then stays.
TEST(Sidecar, ApplyingAChangeCarriesOnlyWhatDiffersAndKeepsLaterChanges)
{
    // The change: work/mail.yml's prefix ":" becomes ";", its note on "sig"
    // goes, and base.yml gains a note on "yo".
    const Sidecar from = sampleNotes();
    Sidecar to = from;
    // setInfo replaces the settings as a whole, so the current ones are read first to keep the
    // name and order.
    SetInfo changed = to.info("work/mail.yml");
    changed.prefix = QStringLiteral(";");
    to.setInfo(changed, "work/mail.yml");
    to.setCaseInsensitive(false, "sig", "work/mail.yml");
    to.setCaseInsensitive(true, "yo", "base.yml");

    // Since then: the set was given another name, and base.yml lost its
    // note on "hi" and so its entry.
    Sidecar notes = from;
    SetInfo renamed = notes.info("work/mail.yml");
    renamed.name = QStringLiteral("Letters");
    notes.setInfo(renamed, "work/mail.yml");
    // This takes base.yml's entry away, so applyChange has to create it again to add "yo".
    notes.setCaseInsensitive(false, "hi", "base.yml");

    notes.applyChange(from, to);
    EXPECT_EQ(notes.info("work/mail.yml").prefix, QStringLiteral(";"));
    EXPECT_EQ(notes.info("work/mail.yml").name, QStringLiteral("Letters"));
    EXPECT_EQ(notes.info("work/mail.yml").order, 2);
    EXPECT_FALSE(notes.isCaseInsensitive("sig", "work/mail.yml"));
    EXPECT_TRUE(notes.isCaseInsensitive("addr", "work/mail.yml"));
    EXPECT_TRUE(notes.isCaseInsensitive("yo", "base.yml"));
    // "hi" is in both from and to, so it is not part of the change and its later removal stands.
    EXPECT_FALSE(notes.isCaseInsensitive("hi", "base.yml"));

    // Back again: the name given since stays, the rest is as it was.
    notes.applyChange(to, from);
    // Swapping the arguments undoes the change: ":" and "sig" return and "yo" goes. The expected
    // value is the starting notes plus the two later edits. As "yo" was the last note in base.yml,
    // an empty entry left behind would show as a difference.
    Sidecar expected = from;
    expected.setInfo(renamed, "work/mail.yml");
    expected.setCaseInsensitive(false, "hi", "base.yml");
    EXPECT_EQ(notes, expected);
}

TEST(Sidecar, ApplyingAChangeThatTakesAwayWhatIsAlreadyGoneLeavesNoEmptyEntries)
{
    Sidecar from;
    from.setCaseInsensitive(true, "hi", "base.yml");
    SetInfo work;
    work.name = QStringLiteral("Work");
    from.setInfo(work, "work.yml");

    // These notes hold nothing, while the change removes a note and a set's settings. Carrying it
    // out must leave neither an empty map for base.yml nor default settings for work.yml.
    Sidecar notes;
    notes.applyChange(from, Sidecar());
    EXPECT_EQ(notes, Sidecar());
}

} // namespace
