#pragma once

// The outside baseline of the config benchmarks: libyaml's raw event parse
// of the bytes, every event made and dropped, nothing built.

#include <QByteArray>
#include <yaml.h>

namespace tavrin::bench {

inline void rawEventParse(const QByteArray& bytes)
{
    yaml_parser_t parser;
    yaml_parser_initialize(&parser);
    yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()));
    while (true) {
        yaml_event_t event;
        if (!yaml_parser_parse(&parser, &event))
            break;
        const bool end = event.type == YAML_STREAM_END_EVENT;
        yaml_event_delete(&event);
        if (end)
            break;
    }
    yaml_parser_delete(&parser);
}

} // namespace tavrin::bench
