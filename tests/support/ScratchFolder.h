#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>

namespace tavrin::test {

// A temporary folder that tests fill with files, links and modes and read
// back, all by paths relative to it. Removed when it goes away.
class ScratchFolder {
public:
    ScratchFolder();

    const QString& path() const { return m_path; }
    QString pathOf(const QString& relativePath) const;

    // Writes a file, creating its folders.
    void write(const QString& relativePath, const QByteArray& bytes, int mode = 0644) const;
    void makeFolder(const QString& relativePath, int mode = 0755) const;
    void makeLink(const QString& relativePath, const QString& target) const;
    // Copies a committed fixture into the folder.
    void copyFixture(const QString& fixturePath, const QString& relativePath) const;

    QByteArray read(const QString& relativePath) const;
    bool exists(const QString& relativePath) const; // a link counts, even a dangling one
    bool isLink(const QString& relativePath) const;
    int mode(const QString& relativePath) const; // the permission bits, -1 when nothing is there
    qint64 modifiedNanoseconds(const QString& relativePath) const;
    // Sets the modification time of a file or folder (the link itself for
    // a link) that long before now.
    void setModifiedAgo(const QString& relativePath, std::chrono::seconds ago) const;
    // The names of a folder's entries, hidden ones included, sorted.
    QStringList entries(const QString& relativeFolder = {}) const;

private:
    QTemporaryDir m_folder;
    QString m_path;
};

} // namespace tavrin::test
