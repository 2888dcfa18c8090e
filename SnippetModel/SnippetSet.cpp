/*
 * Builds sets, names them for display and compares them at two levels. make() fills the members
 * known at the start and leaves the rest at their defaults. sharesData asks whether two sets still
 * point at the same buffers, while operator== compares content; a false answer from the first does
 * not mean that the contents differ. The hash covers the same members as operator==, so a member
 * added to the struct has to be added to all three.
 */
#include "SnippetModel/SnippetSet.h"

namespace tavrin {

SnippetSet SnippetSet::make(QString id, QString name, Kind kind, bool isEnabled, QList<SetFile> files,
                            QList<Snippet> snippets, QList<SetProblem> problems,
                            std::optional<QString> packageVersion)
{
    SnippetSet set;
    set.id = std::move(id);
    set.name = std::move(name);
    set.kind = kind;
    set.isEnabled = isEnabled;
    set.files = std::move(files);
    set.snippets = std::move(snippets);
    set.problems = std::move(problems);
    set.packageVersion = std::move(packageVersion);
    return set;
}

bool SnippetSet::isUnreadable() const
{
    return firstUnreadableProblem() != nullptr;
}

// The pointer leads into problems, so it holds only until that list changes or the set goes away.
const SetProblem* SnippetSet::firstUnreadableProblem() const
{
    const auto found = std::find_if(problems.begin(), problems.end(), [](const SetProblem& problem) {
        return problem.severity == SetProblem::Severity::unreadable;
    });
    return found == problems.end() ? nullptr : &*found;
}

QString SnippetSet::displayName(const QString& fileName)
{
    // The lower-cased copy serves only to find the ending; the stem is cut from the name as
    // written, so its capitals stay.
    const QString lowered = UnicodeText::lowercased(fileName);
    QString stem = fileName;
    if (lowered.endsWith(QLatin1String(".yml")))
        stem.chop(4);
    else if (lowered.endsWith(QLatin1String(".yaml")))
        stem.chop(5);

    qsizetype start = 0;
    while (start < stem.size() && stem[start] == QLatin1Char('_'))
        ++start;

    QStringList words;
    QString word;
    // Repeated separators give no empty words: "_my--work.yml" is cut to "_my--work", read from
    // the "m" on, and yields "my" and "work", shown as "My work".
    for (const QChar character : QStringView(stem).mid(start)) {
        if (character == QLatin1Char('-') || character == QLatin1Char('_')) {
            if (!word.isEmpty())
                words.append(word);
            word.clear();
        } else {
            word.append(character);
        }
    }
    if (!word.isEmpty())
        words.append(word);

    const QString joined = words.join(QLatin1Char(' '));
    // A name such as "_.yml" leaves no words, so the file name itself is shown instead of an empty
    // title.
    if (joined.isEmpty())
        return fileName;
    return UnicodeText::firstCharacterUppercased(joined);
}

namespace {

// Copies of a Qt string or list share one buffer until one of them is written to, so equal
// addresses and sizes prove equal content without reading it.
template<typename Shared>
bool isSameData(const Shared& a, const Shared& b)
{
    return a.constData() == b.constData() && a.size() == b.size();
}

bool isSameData(const std::optional<QString>& a, const std::optional<QString>& b)
{
    // Two nones count as the same. The inner call takes the template above, an exact match for
    // QString, and not this overload again.
    return a.has_value() == b.has_value() && (!a || isSameData(*a, *b));
}

} // namespace

bool SnippetSet::sharesData(const SnippetSet& other) const
{
    // Each member counts, so a member added to sets is added here too.
    static_assert(sizeof(SnippetSet) == 560, "every member of a set must be compared here");
    return isSameData(id, other.id) && isSameData(name, other.name) && kind == other.kind
        && isEnabled == other.isEnabled && isSameData(files, other.files) && isSameData(snippets, other.snippets)
        && isSameData(problems, other.problems) && isSameData(packageVersion, other.packageVersion)
        && packageInfo == other.packageInfo && info == other.info && isSameData(globalVariables, other.globalVariables)
        && isSameData(globalVariableList, other.globalVariableList)
        && globalVariablesAreEditable == other.globalVariablesAreEditable;
}

bool SnippetSet::operator==(const SnippetSet& other) const
{
    return equalTexts(id, other.id) && equalTexts(name, other.name) && kind == other.kind
        && isEnabled == other.isEnabled && files == other.files && snippets == other.snippets
        && problems == other.problems && equalTexts(packageVersion, other.packageVersion)
        && packageInfo == other.packageInfo && info == other.info && globalVariables == other.globalVariables
        && globalVariableList == other.globalVariableList
        && globalVariablesAreEditable == other.globalVariablesAreEditable;
}

} // namespace tavrin

size_t std::hash<tavrin::SnippetSet>::operator()(const tavrin::SnippetSet& set) const
{
    size_t seed = 0;
    tavrin::hashText(seed, set.id);
    tavrin::hashText(seed, set.name);
    tavrin::hashValue(seed, static_cast<int>(set.kind));
    tavrin::hashValue(seed, set.isEnabled);
    tavrin::hashList(seed, set.files);
    tavrin::hashList(seed, set.snippets);
    tavrin::hashList(seed, set.problems);
    tavrin::hashText(seed, set.packageVersion);
    tavrin::hashValue(seed, set.packageInfo.has_value());
    if (set.packageInfo)
        tavrin::hashValue(seed, *set.packageInfo);
    tavrin::hashValue(seed, set.info);
    tavrin::hashList(seed, set.globalVariables);
    tavrin::hashList(seed, set.globalVariableList);
    tavrin::hashValue(seed, set.globalVariablesAreEditable);
    return seed;
}
