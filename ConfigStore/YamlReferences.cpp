/*
 * Runs libyaml's event parser over a piece of YAML until the first hit, the end of the stream or
 * the first error; both public tests share that one loop.
 */
#include "ConfigStore/YamlReferences.h"

#include <yaml.h>

namespace tavrin {

namespace {

// An alias event also carries a name, but that is the anchor it refers to, so it gives null here
// and holdsReference tests for it separately.
const yaml_char_t* anchorOf(const yaml_event_t& event)
{
    switch (event.type) {
    case YAML_SCALAR_EVENT: return event.data.scalar.anchor;
    case YAML_SEQUENCE_START_EVENT: return event.data.sequence_start.anchor;
    case YAML_MAPPING_START_EVENT: return event.data.mapping_start.anchor;
    default: return nullptr;
    }
}

bool holdsReference(const QString& text, bool anchors)
{
    // The parser reads from these bytes without copying them, so they must outlive it.
    const QByteArray utf8 = text.toUtf8();
    yaml_parser_t parser;
    yaml_parser_initialize(&parser);
    yaml_parser_set_encoding(&parser, YAML_UTF8_ENCODING);
    yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(utf8.constData()),
                                 static_cast<size_t>(utf8.size()));
    bool found = false;
    bool done = false;
    while (!found && !done) {
        yaml_event_t event;
        if (!yaml_parser_parse(&parser, &event))
            break;
        // The anchor's text belongs to the event, so it is looked at before the event is deleted.
        found = event.type == YAML_ALIAS_EVENT || (anchors && anchorOf(event));
        done = event.type == YAML_STREAM_END_EVENT;
        yaml_event_delete(&event);
    }
    yaml_parser_delete(&parser);
    return found;
}

} // namespace

bool YamlReferences::holdsAlias(const QString& text)
{
    return holdsReference(text, false);
}

bool YamlReferences::holdsAliasOrAnchor(const QString& text)
{
    return holdsReference(text, true);
}

} // namespace tavrin
