#include "ConfigStore/AppSwitch.h"

#include "ConfigStore/AppFilter.h"

namespace tavrin {

QString AppSwitch::entry() const
{
    switch (kind) {
    case Kind::set: return QStringLiteral("../match/") + AppFilter::globEscaped(name);
    case Kind::package: return QStringLiteral("../match/packages/") + AppFilter::globEscaped(name) + QStringLiteral("/*");
    }
    return {};
}

QString AppSwitch::testedPath() const
{
    switch (kind) {
    case Kind::set: return QStringLiteral("match/") + name;
    case Kind::package: return QStringLiteral("match/packages/") + name + QStringLiteral("/package.yml");
    }
    return {};
}

} // namespace tavrin
