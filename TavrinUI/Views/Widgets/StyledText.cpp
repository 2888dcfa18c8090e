/*
 * Builds styled text run by run: text goes through one append, which drops empty pieces and merges
 * neighbours of equal style.
 */
#include "TavrinUI/Views/Widgets/StyledText.h"

namespace tavrin {

StyledText StyledText::plain(QString text)
{
    StyledText styled;
    styled.append(text, {});
    return styled;
}

void StyledText::append(const QString& text, const Style& style)
{
    if (text.isEmpty())
        return;
    if (!runs.isEmpty() && runs.last().style == style)
        runs.last().text += text;
    else
        runs.append({text, style});
}

void StyledText::append(const StyledText& other)
{
    // Run by run, so that the first one can join the last run already held here.
    for (const Run& run : other.runs)
        append(run.text, run.style);
}

QString StyledText::plainText() const
{
    QString text;
    for (const Run& run : runs)
        text += run.text;
    return text;
}

bool StyledText::isEmpty() const
{
    return runs.isEmpty();
}

} // namespace tavrin
