#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLocalSocket;

namespace tavrin {

// One Tavrin per user: the first to start holds a lock file in the user's
// runtime folder and listens on a local socket beside it, which only the
// same user can reach; a later start asks it to reopen its windows and
// ends. The lock is what decides, so a socket left behind by a Tavrin that
// crashed is replaced, and two starts at once never both win.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Claim {
        first,        // no other Tavrin runs: this one listens from now on
        askedOther,   // another runs, and was asked to reopen its windows
        otherIsMute,  // another holds the lock but could not be reached
    };

    // The user's runtime folder ($XDG_RUNTIME_DIR).
    static QString defaultFolder();

    explicit SingleInstance(const QString& folder, QObject* parent = nullptr);
    ~SingleInstance() override;

    Claim claim();

    static inline const QByteArray reopenRequest = QByteArrayLiteral("reopen\n");

Q_SIGNALS:
    // Another start of Tavrin asked for its windows.
    void reopenRequested();

private:
    bool askOther() const;
    void listen();
    void readRequest(QLocalSocket* socket);

    QString m_socketPath;
    QLockFile m_lock;
    QLocalServer* m_server = nullptr; // a child
};

} // namespace tavrin
