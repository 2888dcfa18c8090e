#include "Platform/UserAccount.h"

#include <cerrno>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace tavrin {

QString UserAccount::fullName()
{
    long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? size_t(suggested) : 16384);
    passwd entry {};
    passwd* found = nullptr;
    // A buffer too small for the entry is grown; any other failure, or no
    // entry, leaves the name empty.
    while (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    if (!found || !found->pw_gecos)
        return {};
    return fullNameFromGecos(QString::fromLocal8Bit(found->pw_gecos));
}

QString UserAccount::fullNameFromGecos(const QString& gecos)
{
    return gecos.section(u',', 0, 0);
}

} // namespace tavrin
