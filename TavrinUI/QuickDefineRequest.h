#pragma once

#include <QString>
#include <QUuid>

namespace tavrin {

// One request to make a new item from captured text, shown by the New Item
// window while the model holds it. Each request has an id of its own, so a
// second capture of the same text is still a new request.
struct QuickDefineRequest {
    enum class Source { clipboard, selection };

    QUuid id;
    Source source = Source::clipboard;
    QString text; // as captured, untrimmed

    static QuickDefineRequest make(Source source, QString text);

    // "New Item from Clipboard" or "New Item from Selection".
    QString title() const;

    bool operator==(const QuickDefineRequest&) const = default;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::QuickDefineRequest> {
    size_t operator()(const tavrin::QuickDefineRequest& request) const;
};
