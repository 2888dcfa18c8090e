/*
 * Copies the environment of the running process into a new map, which a caller can extend without
 * changing the process's own.
 */
#include "EspansoCLI/InheritedEnvironment.h"

#include <QProcessEnvironment>

namespace tavrin {

EnvironmentVariables inheritedEnvironment()
{
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    EnvironmentVariables variables;
    for (const QString& name : system.keys())
        variables.insert(name, system.value(name));
    return variables;
}

} // namespace tavrin
