#pragma once

#include <optional>

namespace tavrin {

// The stretch of a text document that changes have touched since it was
// last cleared, in positions of the document as it is now: it grows to take
// in every change and moves with the text in front of it, so that work done
// after a keystroke can stay within the blocks the keystroke touched.
class ChangedRange {
public:
    // `removed` characters at `position` replaced by `added` ones, as the
    // document's contentsChange reports them.
    void add(int position, int removed, int added);
    void clear() { m_span.reset(); }

    bool isEmpty() const { return !m_span.has_value(); }
    // The first and the last position touched; `to` is the end of the
    // last change's new characters, so a removal is one position wide.
    int from() const { return m_span ? m_span->from : 0; }
    int to() const { return m_span ? m_span->to : 0; }

private:
    struct Span {
        int from;
        int to;
    };
    std::optional<Span> m_span;
};

} // namespace tavrin
