#pragma once

#include <QList>
#include <QString>

namespace tavrin {

// Text with inline styles, as runs in reading order: what a Markdown
// paragraph holds once its syntax is gone. A plain value; the views turn it
// into character formats of their own.
struct StyledText {
    struct Style {
        bool strong = false;
        bool emphasis = false;
        bool code = false;
        bool strikethrough = false;
        // The address the run links to, as written; empty: no link.
        QString link;

        bool operator==(const Style&) const = default;
    };

    struct Run {
        QString text;
        Style style;

        bool operator==(const Run&) const = default;
    };

    QList<Run> runs;

    static StyledText plain(QString text);

    // Appends the text, joining it to the last run when the style is the same.
    void append(const QString& text, const Style& style);
    void append(const StyledText& other);
    QString plainText() const;
    bool isEmpty() const;

    bool operator==(const StyledText&) const = default;
};

} // namespace tavrin
