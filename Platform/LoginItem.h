#pragma once

#include <QString>
#include <expected>

namespace tavrin {

// Whether the desktop starts Tavrin when the user logs in.
class LoginItem {
public:
    virtual ~LoginItem() = default;

    // The desktop will start Tavrin at the next login.
    virtual bool isEnabled() const = 0;
    // Asks the desktop to start Tavrin at login, or no longer to. The error
    // is the system's reason, as a sentence fragment to show after "The
    // system refused: ".
    virtual std::expected<void, QString> setEnabled(bool enabled) = 0;
};

} // namespace tavrin
