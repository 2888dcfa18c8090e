#pragma once

#include <QString>

namespace tavrin {

// The logged-in user's account as the system's user database describes it.
class UserAccount {
public:
    // The account's full name: the first field of its GECOS entry (the text
    // before the first ","); empty when the account has none.
    static QString fullName();
    // The full name a GECOS entry gives.
    static QString fullNameFromGecos(const QString& gecos);
};

} // namespace tavrin
