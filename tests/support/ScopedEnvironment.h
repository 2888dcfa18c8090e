#pragma once

#include <QByteArray>
#include <optional>

namespace tavrin::test {

// Sets (or, given none, removes) one environment variable of the test
// process and puts back what was there when it goes away.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, std::optional<QByteArray> value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* m_name;
    std::optional<QByteArray> m_previous;
};

} // namespace tavrin::test
