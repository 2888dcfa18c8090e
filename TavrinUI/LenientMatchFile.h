#pragma once

#include "ConfigStore/EditError.h"
#include "ConfigStore/ParsedMatchFile.h"

#include <QByteArray>
#include <expected>
#include <optional>

namespace tavrin {

// A match file's bytes parsed as the model reads a file it is about to
// change or has just written: invalid UTF-8 replaced, one byte-order mark
// dropped as the loader drops it. None when the text does not parse.
std::optional<ParsedMatchFile> parseLeniently(const QByteArray& bytes, const QString& path);

// The item at its index in the file is still the one the user saw: another
// program may have changed the file since the list showed it, and an edit by
// index would then hit whatever item stands there now. Refused as a change
// by another program otherwise, and when the file does not parse.
std::expected<void, EditError> isStillAsSeen(const std::optional<ParsedMatchFile>& file, const Snippet& seen);
std::expected<void, EditError> isStillAsSeen(const QByteArray& bytes, const Snippet& seen);

} // namespace tavrin
