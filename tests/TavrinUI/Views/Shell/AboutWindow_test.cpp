/*
 * Tests the About window: the list of components with the license of the selected one, the version
 * line and the project's links. The selection drives the header, the page link and the license
 * area together, and clearing it resets all three. Links open through the workspace, so the fake
 * can record them. The component data is also checked by itself, license texts included.
 */
#include "TavrinUI/Views/Shell/AboutWindow.h"

#include "Platform/FakeWorkspace.h"
#include "TavrinUI/Views/Shell/Acknowledgement.h"
#include "tests/support/QtPrinters.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

using namespace tavrin;

namespace {

// Collects the text of labels at any depth, hidden ones included, so a test needn't know the
// layout.
QStringList labelTexts(const QWidget& window)
{
    QStringList texts;
    for (const QLabel* label : window.findChildren<QLabel*>())
        texts.append(label->text());
    return texts;
}

TEST(AboutWindow, OpensOnTheFirstComponentWithItsLicense)
{
    FakeWorkspace workspace;
    // The empty braces stand for a project without addresses.
    AboutWindow window(workspace, {});
    const Acknowledgement& first = Acknowledgement::all().first();
    EXPECT_EQ(window.list()->currentRow(), 0);
    EXPECT_EQ(window.detailHeader()->text(), first.name + " · " + first.license);
    // isHidden() tells whether the label itself was hidden, which works although the window isn't
    // shown here.
    EXPECT_FALSE(window.projectPage()->isHidden());
    EXPECT_TRUE(window.licenseArea()->toPlainText().contains("Permission is hereby granted"));
    EXPECT_EQ(window.width(), 620);
    EXPECT_TRUE(labelTexts(window).contains(
        "Copyright \u00a9 the Tavrin authors. Tavrin is free software under the GNU General Public License, version 3 "
        "or later. The components listed below keep their own licenses."));

    // The page opens in the browser and the window stays.
    Q_EMIT window.projectPage()->linkActivated(first.url.toString());
    EXPECT_EQ(workspace.openedAddresses(), QList<QUrl> {first.url});

    window.list()->clearSelection();
    EXPECT_EQ(window.detailHeader()->text(), "Select an entry to read its license.");
    EXPECT_TRUE(window.projectPage()->isHidden());
    EXPECT_TRUE(window.licenseArea()->toPlainText().isEmpty());
}

TEST(AboutWindow, ListsWhatTheBuildLinksEachWithItsLicenseText)
{
    QStringList names;
    for (const Acknowledgement& item : Acknowledgement::all()) {
        names.append(item.name);
        EXPECT_FALSE(item.version.isEmpty()) << item.name.toStdString();
        const std::optional<QString> text = item.licenseText();
        // Must stop the test on a missing text, because the next line dereferences it.
        ASSERT_TRUE(text) << item.name.toStdString();
        // A minimum length catches a resource that is present but nearly empty.
        EXPECT_GT(text->size(), 200) << item.name.toStdString();
    }
    // The order counts as well: the checks here reach LibYAML by first(), Qt by index 1 and PDFium
    // by last().
    EXPECT_EQ(names, (QStringList {"LibYAML", "Qt", "SQLite", "ICU", "QCoro", "libxcb", "MD4C", "PDFium"}));
    // PDFium comes inside Qt Pdf with the libraries it draws with.
    const QString pdfium = Acknowledgement::all().last().licenseText().value_or(QString());
    for (const char* bundled : {"Little CMS", "FreeType", "libjpeg-turbo", "zlib", "Anti-Grain Geometry", "Apache License"})
        EXPECT_TRUE(pdfium.contains(QString::fromUtf8(bundled))) << bundled;
    EXPECT_TRUE(Acknowledgement::all().at(1).licenseText()->contains("GNU LESSER GENERAL PUBLIC LICENSE"));
    EXPECT_EQ(Acknowledgement::all().first().usage(), "Parsing YAML and reporting where each node starts. Used by ConfigStore.");

    // A license missing from the resources leaves the area empty, no more.
    Acknowledgement missing = Acknowledgement::all().first();
    // Changes a copy, so the shared list keeps its file name for other tests.
    missing.licenseFile = "Nowhere";
    EXPECT_EQ(missing.licenseText(), std::nullopt);
}

TEST(AboutWindow, TheVersionLine)
{
    using Info = AboutWindow::BuildInfo;
    struct Case {
        std::optional<Info> info;
        QString line;
    };
    // An empty version turns into a question mark, while an empty build number drops the brackets
    // with it. No build info at all reads the same as two empty strings.
    const Case cases[] = {
        {Info {"1.2", "45"}, "Version 1.2 (45)"},
        {Info {"1.2", ""}, "Version 1.2"},
        {Info {"", "45"}, "Version ? (45)"},
        {Info {"", ""}, "Version ?"},
        {std::nullopt, "Version ?"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(AboutWindow::versionLine(test.info), test.line);
}

TEST(AboutWindow, LinksToTheSiteAndTheSourceOnlyWhenTheProjectHasThem)
{
    FakeWorkspace workspace;
    AboutWindow bare(workspace, {});
    // Joined into one string so that the words are found inside a label too; contains() on the
    // list matches whole texts only.
    EXPECT_FALSE(labelTexts(bare).join('\n').contains("Source Code"));

    AboutWindow linked(workspace, {"https://tavrin.example", "https://github.com/someone/tavrin"});
    const QStringList texts = labelTexts(linked);
    // The site is shown by its address without the scheme, the source by fixed words.
    EXPECT_TRUE(texts.contains("<a href=\"https://tavrin.example\">tavrin.example</a>"));
    EXPECT_TRUE(texts.contains("<a href=\"https://github.com/someone/tavrin\">Source Code</a>"));
    EXPECT_TRUE(texts.contains("Tavrin is an independent app. It is not made by or affiliated with the Espanso project."));
}

} // namespace
