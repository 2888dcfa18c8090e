#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace tavrin {

// The C library's calendar and locale calls behind the date previews, kept
// in one place: gmtime_r, strftime and locales made for the time category.
class StrftimeFormatter {
public:
    // strftime writes into a buffer of this many bytes, terminating zero included.
    static constexpr int bufferSize = 512;

    // A locale name from a match file reaches the C library only when it is
    // made of ASCII letters, digits, "_", ".", "@" and "-": anything else
    // (a "/", a space, a control character) could make the library look
    // outside its locale folder.
    static bool isAcceptedLocaleName(QStringView name);

    // The calendar fields of `localSeconds` read as UTC, formatted with the
    // pattern. With an accepted locale name, "-" becomes "_" and ".UTF-8" is
    // appended ("de-CH" is "de_CH.UTF-8"), and that locale's time category is
    // used when the system has it; otherwise the thread's current locale.
    // None when strftime writes nothing (an empty result, or one that needs
    // the whole buffer) or when the seconds lie beyond the calendar's years.
    // Invalid UTF-8 in the result becomes U+FFFD.
    static std::optional<QString> format(const QString& pattern, const std::optional<QString>& localeName,
                                         qint64 localSeconds);
};

} // namespace tavrin
