#pragma once

#include "Platform/Workspace.h"

#include <QList>

namespace tavrin {

// A workspace for tests: it opens nothing and records what it was asked.
class FakeWorkspace final : public Workspace {
public:
    void showInFileManager(const QStringList& paths) override { m_shown.append(paths); }
    void open(const QString& path) override { m_opened.append(path); }
    void openWebAddress(const QUrl& address) override { m_openedAddresses.append(address); }

    // The paths of each showInFileManager call, in order.
    const QList<QStringList>& shown() const { return m_shown; }
    const QStringList& opened() const { return m_opened; }
    const QList<QUrl>& openedAddresses() const { return m_openedAddresses; }

private:
    QList<QStringList> m_shown;
    QStringList m_opened;
    QList<QUrl> m_openedAddresses;
};

} // namespace tavrin
