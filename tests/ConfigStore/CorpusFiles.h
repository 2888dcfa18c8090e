#pragma once

#include <QByteArray>
#include <QStringList>

namespace tavrin::test {

// The match files of the corpus: users' match folders, their templates and
// Hub packages. Config files, manifests and source markers are not match files.
QStringList corpusMatchFiles();

// The config files of the corpus: the files of a "config" folder (the one
// nearest to the file among the folders named "config" or "match", so a
// folder of that name higher up counts for nothing) and the templates named
// "espanso_config_…".
QStringList corpusConfigFiles();

// A file's bytes; fails the current test when it can't be read.
QByteArray fileBytes(const QString& path);

// A file's text as the parser is given it: UTF-8 without the byte-order mark.
QString decodedText(const QString& path);

} // namespace tavrin::test
