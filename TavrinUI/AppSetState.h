#pragma once

#include <functional>

namespace tavrin {

// How a set stands for one application against all other applications:
// loaded for both or for neither (same), or only for this one or only for
// the others.
struct AppSetState {
    enum class Kind { same, onHere, offHere };

    Kind kind = Kind::same;
    bool isOn = false; // of same: whether the set is loaded

    static AppSetState same(bool isOn) { return {Kind::same, isOn}; }
    static AppSetState onHere() { return {Kind::onHere, false}; }
    static AppSetState offHere() { return {Kind::offHere, false}; }

    // Whether the set is loaded for this application: the value of its
    // switch in the application's detail.
    bool isOnHere() const;

    bool operator==(const AppSetState& other) const = default;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::AppSetState> {
    size_t operator()(const tavrin::AppSetState& state) const;
};
