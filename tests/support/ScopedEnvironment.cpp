/*
 * Swaps an environment variable for the lifetime of an object; the name is kept as a pointer and
 * must outlive it.
 */
#include "tests/support/ScopedEnvironment.h"

#include <QtGlobal>

namespace tavrin::test {

namespace {

void put(const char* name, const std::optional<QByteArray>& value)
{
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
}

} // namespace

ScopedEnvironment::ScopedEnvironment(const char* name, std::optional<QByteArray> value)
    : m_name(name)
{
    // Tells an unset variable from an empty one, so each is restored as it was.
    if (qEnvironmentVariableIsSet(name))
        m_previous = qgetenv(name);
    put(name, value);
}

ScopedEnvironment::~ScopedEnvironment()
{
    put(m_name, m_previous);
}

} // namespace tavrin::test
