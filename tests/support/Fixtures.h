#pragma once

#include <QString>

namespace tavrin::test {

// The folder of committed test fixtures (tests/fixtures), from the
// TAVRIN_FIXTURES variable that CTest sets.
QString fixturesFolder();

// A fixture file or folder by its path below tests/fixtures.
QString fixturePath(const QString& relativePath);

// The bytes of a fixture file; fails the current test when it can't be read.
QByteArray fixtureBytes(const QString& relativePath);

// Every file below a fixture folder whose name ends in one of the suffixes,
// sorted, as absolute paths.
QStringList fixtureFiles(const QString& relativeFolder, const QStringList& suffixes);

} // namespace tavrin::test
