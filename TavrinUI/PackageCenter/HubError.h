#pragma once

#include <QString>

namespace tavrin {

// Why a download or a check of the package subsystem failed: one whole
// sentence, shown as it is or after words of the caller's. Errors of the
// network itself (no connection, a certificate refused) carry the network
// layer's own description.
struct HubError {
    QString message;

    bool operator==(const HubError&) const = default;
};

} // namespace tavrin
