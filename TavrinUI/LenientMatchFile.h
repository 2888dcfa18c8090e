#pragma once

#include "ConfigStore/ParsedMatchFile.h"

#include <QByteArray>
#include <optional>

namespace tavrin {

// A match file's bytes parsed as the model reads a file it is about to
// change or has just written: invalid UTF-8 replaced, one byte-order mark
// dropped as the loader drops it. None when the text does not parse.
std::optional<ParsedMatchFile> parseLeniently(const QByteArray& bytes, const QString& path);

} // namespace tavrin
