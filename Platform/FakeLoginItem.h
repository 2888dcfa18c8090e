#pragma once

#include "Platform/LoginItem.h"

#include <optional>

namespace tavrin {

// A login item for tests: it remembers the state it was given, or refuses
// every change with a chosen reason.
class FakeLoginItem final : public LoginItem {
public:
    explicit FakeLoginItem(bool enabled = false) : m_enabled(enabled) {}

    void refuseWith(std::optional<QString> reason) { m_refusal = std::move(reason); }

    bool isEnabled() const override { return m_enabled; }
    std::expected<void, QString> setEnabled(bool enabled) override
    {
        if (m_refusal)
            return std::unexpected(*m_refusal);
        m_enabled = enabled;
        return {};
    }

private:
    bool m_enabled;
    std::optional<QString> m_refusal;
};

} // namespace tavrin
