#include "ConfigStore/AppFilter.h"

#include "SnippetModel/IcuRegex.h"

#include <QHash>
#include <QStringList>

namespace tavrin {

namespace {

const QString metacharacters = QStringLiteral("\\.+*?()|[]{}^$");

enum class Search { found, notFound, refused };

// Filters and globs are short and searched in short texts, many at a time
// when the Apps window lists files and sets: a tenth of the usual limit
// keeps a hostile pattern from holding the window up.
IcuRegex::Options patternOptions()
{
    IcuRegex::Options options;
    options.timeLimit = 100;
    return options;
}

// The Apps window asks the same few patterns and globs of every set and
// file on every redraw: each thread keeps what it made of them (a compiled
// pattern, none when the engine refuses it; a glob's normalised path), up
// to a bound.
template<typename Value, typename Make>
const Value& remembered(QHash<QString, Value>& cache, const QString& key, Make make)
{
    constexpr qsizetype cacheLimit = 1024;
    if (const auto found = cache.constFind(key); found != cache.cend())
        return *found;
    if (cache.size() >= cacheLimit)
        cache.clear();
    return *cache.insert(key, make(key));
}

using Compiled = std::optional<IcuRegex>;

Compiled compile(const QString& pattern)
{
    std::expected<IcuRegex, IcuRegex::CompileError> regex = IcuRegex::compile(pattern, patternOptions());
    return regex ? Compiled(*std::move(regex)) : std::nullopt;
}

// A compiled pattern searched in a text: refused when the engine did not
// compile it; a search that runs out of time counts as not found.
Search search(const Compiled& regex, QStringView text)
{
    if (!regex)
        return Search::refused;
    const auto found = regex->firstMatch(text);
    return found && *found ? Search::found : Search::notFound;
}

// A pattern from a file searched in a text.
Search search(const QString& pattern, QStringView text)
{
    thread_local QHash<QString, Compiled> patterns;
    return search(remembered(patterns, pattern, compile), text);
}

char32_t codePointAt(QStringView text, qsizetype& at)
{
    if (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
        const char32_t codePoint = QChar::surrogateToUcs4(text[at], text[at + 1]);
        at += 2;
        return codePoint;
    }
    return text[at++].unicode();
}

QString literalCodePoint(char32_t codePoint)
{
    if (codePoint < 0x80 && (QChar::isLetterOrNumber(codePoint) || codePoint == U'_'))
        return QString(QChar(codePoint));
    return QStringLiteral("\\x{") + QString::number(codePoint, 16) + QLatin1Char('}');
}

// A bracket expression's members (single characters and ranges a-z) as an
// ICU set, every member written as an escape so that no character of the
// glob takes on a meaning of the set syntax.
QString characterSet(QStringView members, bool negated)
{
    QList<char32_t> points;
    for (qsizetype at = 0; at < members.size();)
        points.append(codePointAt(members, at));
    QString set;
    for (qsizetype i = 0; i < points.size(); ++i) {
        if (i + 2 < points.size() && points[i + 1] == U'-') {
            if (points[i] <= points[i + 2])
                set += literalCodePoint(points[i]) + QLatin1Char('-') + literalCodePoint(points[i + 2]);
            i += 2;
        } else {
            set += literalCodePoint(points[i]);
        }
    }
    if (set.isEmpty()) // only reversed ranges: nothing is a member
        return negated ? QStringLiteral("[\\x{0}-\\x{10ffff}]") : QStringLiteral("(?!)");
    return (negated ? QStringLiteral("[^") : QStringLiteral("[")) + set + QLatin1Char(']');
}

QString globExpression(QStringView glob)
{
    QString expression(QLatin1Char('^'));
    for (qsizetype at = 0; at < glob.size();) {
        const QChar c = glob[at];
        if (c == u'*' && at + 1 < glob.size() && glob[at + 1] == u'*') {
            if (at + 2 < glob.size() && glob[at + 2] == u'/') {
                expression += QLatin1String("(?:.*/)?");
                at += 3;
            } else {
                expression += QLatin1String(".*");
                at += 2;
            }
        } else if (c == u'*') {
            expression += QLatin1String("[^/]*");
            ++at;
        } else if (c == u'?') {
            expression += QLatin1String("[^/]");
            ++at;
        } else if (c == u'[') {
            // The first member is taken as it stands, even "]", so that
            // "[]]" and "[[]" match a bracket, as Espanso's glob reads them.
            const bool negated = at + 1 < glob.size() && glob[at + 1] == u'!';
            const qsizetype membersStart = at + (negated ? 2 : 1);
            const qsizetype close = membersStart < glob.size() ? glob.indexOf(u']', membersStart + 1) : -1;
            if (close < 0) {
                expression += QLatin1String("\\[");
                ++at;
            } else {
                expression += characterSet(glob.sliced(membersStart, close - membersStart), negated);
                at = close + 1;
            }
        } else {
            expression += literalCodePoint(codePointAt(glob, at));
        }
    }
    expression += QLatin1Char('$');
    return expression;
}

} // namespace

bool AppFilter::isMetacharacter(QChar character)
{
    return metacharacters.contains(character);
}

QString AppFilter::classPattern(const QString& appClass)
{
    QString pattern(QLatin1Char('^'));
    for (QChar c : appClass) {
        if (isMetacharacter(c))
            pattern += QLatin1Char('\\');
        pattern += c;
    }
    pattern += QLatin1Char('$');
    return pattern;
}

std::optional<QString> AppFilter::literal(const QString& pattern)
{
    if (pattern.size() < 3 || !pattern.startsWith(u'^') || !pattern.endsWith(u'$'))
        return std::nullopt;
    const QStringView inner = QStringView(pattern).sliced(1, pattern.size() - 2);
    QString appClass;
    for (qsizetype at = 0; at < inner.size(); ++at) {
        const QChar c = inner[at];
        if (c == u'\\') {
            if (at + 1 == inner.size() || !isMetacharacter(inner[at + 1]))
                return std::nullopt;
            appClass += inner[++at];
        } else if (isMetacharacter(c)) {
            return std::nullopt;
        } else {
            appClass += c;
        }
    }
    if (appClass.isEmpty())
        return std::nullopt;
    return appClass;
}

FilterMatch AppFilter::match(const ConfigFile& file, const QString& appClass, const std::optional<QString>& executablePath,
                             const std::optional<QString>& title)
{
    if (!file.filterTitle && !file.filterClass && !file.filterExec)
        return FilterMatch::no;
    bool undecided = false;
    if (file.filterClass) {
        const Search found = search(*file.filterClass, appClass);
        if (found == Search::notFound)
            return FilterMatch::no;
        undecided |= found == Search::refused;
    }
    if (file.filterExec) {
        const Search found = executablePath ? search(*file.filterExec, *executablePath) : Search::refused;
        if (found == Search::notFound)
            return FilterMatch::no;
        undecided |= found == Search::refused;
    }
    if (file.filterTitle) {
        // Window titles change while an application runs: judged only for
        // the title of the moment.
        const Search found = title ? search(*file.filterTitle, *title) : Search::refused;
        if (found == Search::notFound)
            return FilterMatch::no;
        undecided |= found == Search::refused;
    }
    return undecided ? FilterMatch::maybe : FilterMatch::yes;
}

QString AppFilter::normalize(const QString& path)
{
    QStringList components {QStringLiteral("config")};
    for (const QString& component : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (component == u".")
            continue;
        if (component == u"..") {
            if (!components.isEmpty())
                components.removeLast();
            continue;
        }
        components.append(component);
    }
    return components.join(QLatin1Char('/'));
}

bool AppFilter::globMatches(const QString& pattern, const QString& path)
{
    // Most globs name one file, as Tavrin writes them: those are compared
    // as they stand.
    if (!pattern.contains(u'*') && !pattern.contains(u'?') && !pattern.contains(u'[')) {
        thread_local QHash<QString, QString> literals;
        return remembered(literals, pattern, normalize) == path;
    }
    thread_local QHash<QString, Compiled> globs;
    const auto compileGlob = [](const QString& glob) { return compile(globExpression(normalize(glob))); };
    return search(remembered(globs, pattern, compileGlob), path) == Search::found;
}

QString AppFilter::globEscaped(const QString& text)
{
    QString escaped;
    for (QChar c : text) {
        if (c == u'*' || c == u'?' || c == u'[' || c == u']')
            escaped += QLatin1Char('[') + c + QLatin1Char(']');
        else
            escaped += c;
    }
    return escaped;
}

} // namespace tavrin
