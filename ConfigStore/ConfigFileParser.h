#pragma once

#include "ConfigStore/ConfigFile.h"

#include <optional>

namespace tavrin {

class YamlNode;

// Reads the text of one file of config/ into a ConfigFile. Never fails:
// what can't be read becomes the file's problem. Pure: no input or output.
class ConfigFileParser {
public:
    // The decoded text (without a byte-order mark), the file's path relative
    // to the config folder and its absolute location.
    static ConfigFile parse(const QString& text, const QString& path, const QString& url);

    // A YAML boolean as Espanso's settings are read: a quoted scalar, or one
    // whose tag resolves to a string, is none; otherwise true, yes and on
    // (false, no and off) in any letter case.
    static std::optional<bool> boolean(const YamlNode& node);
};

} // namespace tavrin
