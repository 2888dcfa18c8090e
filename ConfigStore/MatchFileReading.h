#pragma once

#include "ConfigStore/ParsedMatchFile.h"
#include "ConfigStore/YamlMark.h"

#include <QStringList>
#include <optional>
#include <span>
#include <vector>

namespace tavrin {

class YamlDocument;
class YamlNode;

// How a composed match file becomes a ParsedMatchFile: its top-level keys,
// and the elements under "matches:" with the lines each occupies. A text
// composed whole is read in one run of elements; a large one may be composed
// in chunks on several threads and read in a run per chunk, each step the
// same function of the same lines, so both give the same result.
class MatchFileReading {
public:
    // Reads what the top-level keys hold into `result` and the line of every
    // key into `keyLines`; returns the value of "matches:", none without it.
    static const YamlNode* readTopLevel(const YamlNode& root, QList<int>& keyLines, ParsedMatchFile& result);

    // An element of the list, where it stands (for an alias, its "*").
    struct Element {
        const YamlNode* node = nullptr;
        YamlMark start;
        bool isAlias = false;
    };
    static std::vector<Element> elementsOf(const YamlNode& list);

    // Where the elements of a run stand: the line of each one's "-" and the
    // last line of its own text. Complete when every element has its dash
    // line below the "matches:" key's line and they increase.
    struct Located {
        std::vector<int> dashes;
        std::vector<int> textEnds;
        bool complete = false;
    };
    static Located locate(std::span<const Element> elements, int keyLine, const QStringList& lines);

    // The first line of the comment block above a dash line; it begins after
    // the text of the element before, so "#" lines of that element's block
    // scalar stay its own.
    static std::optional<int> commentStart(int dash, std::optional<int> previousTextEnd, const QStringList& lines);
    // The line below which the list's last item can't reach: the line above
    // the first top-level key after its dash, or the file's last line.
    static int endLimit(int lastDash, const QList<int>& keyLines, const QStringList& lines);

    // Reads a located run of the document whose first element is the list's
    // element firstIndex: its items, their lines and the comment blocks above them.
    // previousTextEnd is the last text line of the element before the run;
    // lastRawEnd the line the run's last item may reach before trailing
    // blank and comment lines are cut off it.
    static void readRun(const YamlDocument& document, std::span<const Element> elements, int firstIndex,
                        const Located& located,
                        std::optional<int> previousTextEnd, int lastRawEnd, const QString& path,
                        const QStringList& lines, ParsedMatchFile& into);
    // Reads elements whose lines can't be told (a list in brackets, or one
    // whose dash lines can't all be found): items the editor can't splice.
    static void readUnlocated(std::span<const Element> elements, int firstIndex, const QString& path,
                              ParsedMatchFile& into);
};

} // namespace tavrin
