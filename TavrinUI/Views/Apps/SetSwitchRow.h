#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace tavrin {

// The switch of one set in an Apps window pane: whether it is on, how that
// relates to all other applications, and what a new value does.
struct SetSwitchRow {
    QString name;
    bool isOn = false;
    // The state differs from all other applications: the row is highlighted.
    bool isDifferent = false;
    QString note;
    // The YAML key that carries the exception.
    std::optional<QString> tag;
    bool isDisabled = false;
    std::function<void(bool)> change;
};

} // namespace tavrin
