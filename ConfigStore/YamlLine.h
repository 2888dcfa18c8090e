#pragma once

#include <QStringView>

namespace tavrin {

// The small tests every line-based reader and editor of YAML files makes.
// YAML indents with spaces only; blanks around a comment may be tabs too.
struct YamlLine {
    // Spaces at the start; a tab ends the count.
    static qsizetype leadingSpaces(QStringView line)
    {
        qsizetype count = 0;
        while (count < line.size() && line[count] == u' ')
            ++count;
        return count;
    }

    // Spaces and tabs at the start.
    static qsizetype leadingBlanks(QStringView line)
    {
        qsizetype count = 0;
        while (count < line.size() && (line[count] == u' ' || line[count] == u'\t'))
            ++count;
        return count;
    }

    // Empty, or only spaces and tabs.
    static bool isBlank(QStringView line) { return leadingBlanks(line) == line.size(); }

    // "#" after spaces and tabs.
    static bool isComment(QStringView line)
    {
        const qsizetype start = leadingBlanks(line);
        return start < line.size() && line[start] == u'#';
    }

    static bool isBlankOrComment(QStringView line) { return isBlank(line) || isComment(line); }
};

} // namespace tavrin
