#include "ConfigStore/ConfigLoader.h"
#include "tests/support/Fixtures.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScratchFolder.h"

#include <QDir>
#include <QDirIterator>
#include <gtest/gtest.h>

using namespace tavrin;
using tavrin::test::ScratchFolder;

namespace {

// Holds YAML files, directly or (for a match folder, whose packages have
// folders of their own) below it.
bool holdsYamlFiles(const QString& folder, bool below)
{
    return QDirIterator(folder, {"*.yml", "*.yaml"}, QDir::Files,
                        below ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags)
        .hasNext();
}

// Every config folder of the corpus: the folders whose match/ folder holds
// match files or whose config/ folder holds config files. A folder that
// only happens to be named so (a dotfiles repository's config/ holding an
// espanso/ folder, say) is none.
QStringList corpusConfigFolders()
{
    QStringList folders;
    QDirIterator it(test::fixturePath("corpus"), QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString folder = it.next();
        const bool match = folder.endsWith("/match") && holdsYamlFiles(folder, true);
        const bool config = folder.endsWith("/config") && holdsYamlFiles(folder, false);
        const QString root = folder.section(u'/', 0, -2);
        if ((match || config) && !folders.contains(root) && !root.contains("/match/"))
            folders << root;
    }
    folders.sort();
    return folders;
}

// A config folder holding the corpus's loose match and config files and every
// Hub package installed as Espanso installs one: the files of a version
// folder and a source marker under match/packages/<name>/.
void buildInstalledFolder(const ScratchFolder& folder)
{
    const QString templates = "corpus/dotfiles/JackMatanky__dotfiles/home/.chezmoitemplates/espanso/";
    for (const QString& name : QDir(test::fixturePath(templates)).entryList(QDir::Files)) {
        const QString target = name.startsWith("espanso_config_") ? "config/" + name.mid(15) : "match/" + name.mid(14);
        folder.copyFixture(templates + name, target);
    }
    const QString hub = test::fixturePath("corpus/hub/packages");
    for (const QString& package : QDir(hub).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString version = QDir(hub + u'/' + package).entryList(QDir::Dirs | QDir::NoDotAndDotDot).last();
        const QString source = "corpus/hub/packages/" + package + u'/' + version + u'/';
        for (const QString& file : QDir(test::fixturePath(source)).entryList(QDir::Files))
            folder.copyFixture(source + file, "match/packages/" + package + u'/' + file);
        folder.write("match/packages/" + package + "/_pkgsource.yml", "---\nhub\n");
    }
}

void expectReadWithoutAProblem(const QString& root, qsizetype expectedSets)
{
    SCOPED_TRACE(root.toStdString());
    const auto cache = std::make_shared<MatchFileCache>();
    const ConfigSnapshot snapshot = ConfigLoader(root, cache).load();
    EXPECT_EQ(snapshot.sets.size(), expectedSets);
    EXPECT_TRUE(snapshot.problems.isEmpty());
    for (const SnippetSet& set : snapshot.sets) {
        SCOPED_TRACE(set.id.toStdString());
        EXPECT_FALSE(set.isUnreadable());
        EXPECT_FALSE(set.files.isEmpty());
        for (const SetFile& file : set.files)
            EXPECT_TRUE(QFileInfo(file.url).isFile());
        if (set.isPackage()) {
            ASSERT_TRUE(set.packageInfo.has_value());
            EXPECT_EQ(set.packageInfo->source, PackageInfo::Source::hub());
            EXPECT_FALSE(set.packageInfo->title.isEmpty());
            EXPECT_EQ(set.packageVersion, set.packageInfo->version);
        }
        for (const Snippet& snippet : set.snippets)
            EXPECT_TRUE(std::any_of(set.files.begin(), set.files.end(),
                                    [&](const SetFile& file) { return file.path == snippet.id.file; }));
    }
    for (const ConfigFile& file : snapshot.configFiles)
        EXPECT_FALSE(file.problem.has_value()) << file.path.toStdString() << ": " << file.problem->message.toStdString();

    // A second load takes every match file from the cache and sees the same.
    const int parses = cache->parses();
    EXPECT_EQ(ConfigLoader(root, cache).load(), snapshot);
    EXPECT_EQ(cache->parses(), parses);
}

TEST(ConfigLoaderCorpus, EveryConfigFolderOfTheCorpusLoadsWithoutAProblem)
{
    const QStringList folders = corpusConfigFolders();
    ASSERT_FALSE(folders.isEmpty());
    for (const QString& root : folders) {
        // A package folder is one set however many files it holds.
        qsizetype sets = 0;
        QDirIterator it(root + "/match", {"*.yml", "*.yaml"}, QDir::Files, QDirIterator::Subdirectories);
        QSet<QString> packages;
        while (it.hasNext()) {
            const QString relative = it.next().mid(root.size() + 7);
            if (relative.startsWith("packages/") && relative.count(u'/') >= 2)
                packages.insert(relative.section(u'/', 1, 1));
            else
                ++sets;
        }
        expectReadWithoutAProblem(root, sets + packages.size());
    }
}

TEST(ConfigLoaderCorpus, EveryHubPackageLoadsAsAnInstalledPackage)
{
    ScratchFolder folder;
    buildInstalledFolder(folder);
    expectReadWithoutAProblem(folder.path(), 2 + QDir(test::fixturePath("corpus/hub/packages")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());

    const ConfigSnapshot snapshot = ConfigLoader(folder.path()).load();
    EXPECT_EQ(snapshot.configFiles.size(), 2);
    const QList<SnippetSet> packages = snapshot.setsOfKind(SnippetSet::Kind::package);
    const auto largest = std::max_element(packages.begin(), packages.end(), [](const SnippetSet& a, const SnippetSet& b) {
        return a.snippets.size() < b.snippets.size();
    });
    EXPECT_GT(largest->snippets.size(), 1000);
}

} // namespace
