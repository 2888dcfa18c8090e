#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <yaml.h>

namespace tavrin {

// The events libyaml's parser makes of a text, made without libyaml for
// the block-style YAML nearly every config file is written in: block
// mappings and sequences, one-line plain and quoted scalars, literal and
// folded block scalars, one-line flow sequences of scalars, comments. Any text outside that subset, and any
// text libyaml would refuse, gets no events at all, so that libyaml reads
// it as before and gives its own events or its own error. The events are
// libyaml's field by field, their marks included.
class YamlBlockScanner {
public:
    // The events of the UTF-8 text, or none when the text is not one the
    // scanner reads. Scalar values point into the text, which must outlive
    // the events, or into the scanner.
    static std::optional<YamlBlockScanner> scan(std::string_view utf8);

    size_t eventCount() const { return m_events.size(); }
    // The event as libyaml gives it. It owns nothing: never hand it to
    // yaml_event_delete.
    yaml_event_t event(size_t index) const;

private:
    friend class YamlBlockScan;

    struct Mark {
        uint32_t index = 0;
        uint32_t line = 0;
        uint32_t column = 0;
    };
    struct Event {
        yaml_event_type_t type = YAML_NO_EVENT;
        yaml_scalar_style_t style = YAML_ANY_SCALAR_STYLE; // a scalar's
        bool implicit = false;                             // a document start's or end's
        bool flow = false;                                 // a sequence start's
        bool ownText = false; // a scalar's value lies in m_texts rather than in the text
        uint32_t valueOffset = 0;
        uint32_t valueLength = 0;
        Mark start;
        Mark end;
    };

    explicit YamlBlockScanner(std::string_view utf8) : m_utf8(utf8) {}

    std::string_view m_utf8;
    std::string m_texts; // the values that are not as the text writes them
    std::vector<Event> m_events;
};

} // namespace tavrin
