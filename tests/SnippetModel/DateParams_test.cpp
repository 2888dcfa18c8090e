/*
 * Checks how date parameters are read: the offset in seconds taken from a parameter list, and the
 * time zone taken from a name. Both tests feed a list of inputs through one function, and what
 * cannot be read comes back as a plain default, 0 seconds or the caller's own zone.
 */
#include "SnippetModel/DateParams.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;

namespace {

TEST(DateParams, AnOffsetIsAnIntegerOrTheTextOfOneAndAnythingElseIsNone)
{
    // The largest qint64 is still read, while one more gives 0 instead of wrapping round or being
    // clamped.
    const struct {
        std::optional<ParamValue> value;
        qint64 seconds;
    } cases[] {
        {std::nullopt, 0},
        {ParamValue::integer(86400), 86400},
        {ParamValue::integer(-3600), -3600},
        {ParamValue::string("+7200"), 7200},
        {ParamValue::string("-60"), -60},
        {ParamValue::string(" 7200"), 0},
        {ParamValue::string("7200 "), 0},
        {ParamValue::other("1.5e3"), 0},
        {ParamValue::other(".inf"), 0},
        {ParamValue::string("nan"), 0},
        {ParamValue::string("9223372036854775807"), 9223372036854775807},
        {ParamValue::string("9223372036854775808"), 0},
        {ParamValue::boolean(true), 0},
        {ParamValue::list({ParamValue::integer(5)}), 0},
    };
    for (const auto& c : cases) {
        // The format entry comes first, so the offset has to be found by its key and not by its
        // place.
        QList<ParamEntry> params {{QStringLiteral("format"), ParamValue::string("%x")}};
        if (c.value)
            params.append({QStringLiteral("offset"), *c.value});
        EXPECT_EQ(DateParams::offset(params), c.seconds) << (c.value ? c.value->text().value_or("?").toStdString() : "none");
    }
}

TEST(DateParams, AZoneIsLookedUpOnlyByADatabaseName)
{
    const QTimeZone fallback = QTimeZone::utc();
    EXPECT_EQ(DateParams::zone(QStringLiteral("Asia/Tokyo"), fallback), QTimeZone("Asia/Tokyo"));
    // The last name differs from the valid one by a trailing space alone: names are not trimmed.
    for (const char* name : {"", "Nowhere/Land", "../../etc/passwd", "Asia//Tokyo", "Asia/Tokyo "})
        EXPECT_EQ(DateParams::zone(QString::fromUtf8(name), fallback), fallback) << name;
}

} // namespace
