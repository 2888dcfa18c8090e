#pragma once

#include "ConfigStore/ConfigValue.h"
#include "ConfigStore/EditError.h"
#include "ConfigStore/TextLines.h"
#include "ConfigStore/TopLevelKey.h"
#include "ConfigStore/YamlDocument.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <expected>
#include <functional>
#include <optional>

namespace tavrin {

// Changes one top-level key of a YAML file and leaves every other byte as
// it was: it replaces, removes or inserts the key's lines, parses the
// result again and refuses it when any other top-level key would read
// differently, or when the key written with a value would not read back as
// that value. Works on bytes; reads and writes no file.
class ConfigFileEditor {
public:
    // A parsed file's root mapping, with the document that holds it.
    struct Root {
        YamlDocument document;
        const YamlNode* mapping = nullptr; // none for a document without keys
    };

    // Replaces the key's lines by `lines` (without endings), or removes the
    // key when there are none. A new key goes before the key `beforeKey`,
    // above the comment block that introduces it, or else at the end.
    static std::expected<QByteArray, EditError> apply(const QString& key, const std::optional<QStringList>& lines,
                                                      const QByteArray& bytes,
                                                      const std::optional<QString>& beforeKey = std::nullopt);
    // The key as the one line key + ": " + the rendered value; none removes it.
    static std::expected<QByteArray, EditError> set(const QString& key, const std::optional<ConfigValue>& value,
                                                    const QByteArray& bytes);
    // The key as a block list of double-quoted items (key + ": []" when
    // empty); none removes it.
    static std::expected<QByteArray, EditError> setList(const QString& key, const std::optional<QStringList>& items,
                                                        const QByteArray& bytes);
    // "enabled" inside the top-level mapping "stats"; none removes it, and
    // "stats" with it once nothing else is left under it.
    static std::expected<QByteArray, EditError> setStatsEnabled(std::optional<bool> enabled, const QByteArray& bytes);

    // The key's lines without endings, or none when the file has no such key.
    static std::expected<std::optional<QStringList>, EditError> lines(const QString& key, const QByteArray& bytes);

    static QString render(const ConfigValue& value);
    // A text as config files write it double-quoted (the no-break space as
    // "\xa0"); package manifests take the same form.
    static QString doubleQuoted(QStringView text);

    static std::expected<Root, EditError> rootMapping(const TextLines& text);
    // Ordered by first line; fails unless every key is plain or quoted text
    // standing at column 1 of its own line.
    static std::expected<QList<TopLevelKey>, EditError> topLevelKeys(const YamlNode* mapping, const TextLines& text);

private:
    // Whether the value the edited key holds after the edit (none when the
    // key is gone) is the one the edit meant to write.
    using ReadBack = std::function<bool(const YamlNode* value)>;

    static std::expected<QByteArray, EditError> edit(const QString& key, const std::optional<QStringList>& lines,
                                                     const QByteArray& bytes, const std::optional<QString>& beforeKey,
                                                     const ReadBack& readsBack);

    // A file's text with its root mapping and top-level keys.
    struct KeyedText {
        TextLines text;
        Root root;
        QList<TopLevelKey> keys;
    };
    static std::expected<KeyedText, EditError> keyedText(const QByteArray& bytes);
};

} // namespace tavrin
