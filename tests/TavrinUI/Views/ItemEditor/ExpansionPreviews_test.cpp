/*
 * Checks the expansion part of the item form: the type bar, the Markdown, HTML and form previews,
 * and the picture section. The fixture writes one match file with an item for each case, then puts
 * in a fake workspace and a scripted picture chooser so that no real dialog opens. Tests select an
 * item, click, drop or edit, and compare widgets, the model's draft and the file. Thumbnails and
 * chosen pictures arrive later than the action that asks for them, so those checks wait for a
 * condition instead of reading at once.
 */
#include "Platform/FakeWorkspace.h"
#include "TavrinUI/Views/ItemEditor/ContentPreviewBox.h"
#include "TavrinUI/Views/ItemEditor/ExpansionSection.h"
#include "TavrinUI/Views/ItemEditor/ExpansionTypeBar.h"
#include "TavrinUI/Views/ItemEditor/FormPreview.h"
#include "TavrinUI/Views/ItemEditor/HTMLPreview.h"
#include "TavrinUI/Views/ItemEditor/MarkdownPreview.h"
#include "TavrinUI/Views/ItemEditor/PictureChooser.h"
#include "TavrinUI/Views/ItemEditor/PictureSection.h"
#include "TavrinUI/Views/Widgets/Note.h"
#include "TavrinUI/Views/Widgets/Tag.h"
#include "tests/TavrinUI/Pictures/PictureSamples.h"
#include "tests/TavrinUI/Views/ItemEditor/PaneTesting.h"
#include "tests/support/QtPrinters.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>

using namespace tavrin;

namespace {

const QString base = QStringLiteral("match/base.yml");
const QString package = QStringLiteral("match/packages/greek/package.yml");

// The order must match the enum Item below. Several tests compare the file with these exact bytes
// to show that nothing was written, so the text also has to stay as it is while they run.
const QByteArray items = "matches:\n"
                         "  - trigger: \":t\"\n"
                         "    replace: \"plain\"\n"
                         "  - trigger: \":m\"\n"
                         "    markdown: \"# T\\n\\na **b** c\"\n"
                         "  - trigger: \":h\"\n"
                         "    html: \"<b>x</b>\"\n"
                         "  - trigger: \":s\"\n"
                         "    form: \"Hi [[name]]\\n\\n{{clip}} and [[name]] text\"\n"
                         "    form_fields:\n"
                         "      name:\n"
                         "        default: \"Ann\"\n"
                         "  - trigger: \":f\"\n"
                         "    replace: \"{{form.first_name}}\"\n"
                         "    vars:\n"
                         "      - name: form\n"
                         "        type: form\n"
                         "        params:\n"
                         "          layout: \"[[first_name]] [[city]]\"\n"
                         "          fields:\n"
                         "            city:\n"
                         "              type: list\n"
                         "              values: [Rome, Oslo]\n"
                         "  - trigger: \":gone\"\n"
                         "    image_path: \"$CONFIG/images/gone.png\"\n"
                         "  - trigger: \":fake\"\n"
                         "    image_path: \"$CONFIG/images/fake.png\"\n"
                         "  - trigger: \":real\"\n"
                         "    image_path: \"$CONFIG/images/real.png\"\n";

// Each value is the item's index in the file above and goes into select() as such: gone, for
// example, is 5, the sixth item. A new item needs its name at the same place here.
enum Item { text, markdown, html, shortForm, fullForm, gone, fake, real };

// Answers the open panel with a path, noting the message it was shown with.
struct ScriptedChooser : PictureChooser {
    // Empty until a test fills it in, which stands for a cancelled panel.
    std::optional<QString> answer;
    QStringList messages;

    std::optional<QString> choosePicture(QWidget*, const QString& message) override
    {
        messages.append(message);
        return answer;
    }
};

struct ExpansionPreviewsTest : test::PaneTest {
    std::shared_ptr<FakeWorkspace> workspace = std::make_shared<FakeWorkspace>();
    std::shared_ptr<ScriptedChooser> chooser = std::make_shared<ScriptedChooser>();

    void SetUp() override
    {
        parts.write(base, items);
        // Plain text under a picture's name, for the case of a file that exists but can't be
        // decoded. Nothing is written for gone.png, which is the missing file of that case.
        parts.write("images/fake.png", "just some text");
        parts.write("images/real.png", test::png(8, 6));
        parts.write(package, test::plainItems({":alpha"}));
        open();
        // The section is reached through the form, so these can be set once open() has run, and
        // must be set before a test uses the picture button.
        section().setWorkspace(workspace);
        section().setPictureChooser(chooser);
        select(base, text);
    }

    ExpansionSection& section() const { return *form().expansionSection(); }
    ExpansionTypeBar& bar() const { return *section().typeBar(); }
    PictureSection& picture() const { return *section().pictureSection(); }

    // Clicks the middle of the segment as a user would, then runs posted events so that what
    // follows from the click is done before the checks.
    void click(ExpansionKind kind) const
    {
        QTest::mouseClick(&bar(), Qt::LeftButton, {}, bar().segmentRect(kind).center());
        QCoreApplication::processEvents();
    }

    // Asks relative to the section: false if the widget or a parent below the section is hidden,
    // whether or not the window is on screen.
    bool visible(const QWidget* widget) const { return widget->isVisibleTo(&section()); }

    QString pathOf(const QString& name) const { return parts.scratch.pathOf(name); }
};

TEST_F(ExpansionPreviewsTest, TheTypeBarShowsTheKindAndHandsOnOnlyAChange)
{
    EXPECT_EQ(bar().accessibleName(), u"Expansion type");
    EXPECT_EQ(bar().selected(), ExpansionKind::text);

    // Text is already selected, so the click must leave no unsaved change, no waiting autosave and
    // the same bytes on disk.
    click(ExpansionKind::text);
    EXPECT_FALSE(model->hasUnsavedChanges());
    EXPECT_FALSE(hasPendingAutosave());
    EXPECT_EQ(parts.read(base), items);

    click(ExpansionKind::markdown);
    EXPECT_EQ(bar().selected(), ExpansionKind::markdown);
    // The text "plain" moves from the replace key to the markdown key, and it is in the file
    // without the clock being moved on.
    EXPECT_TRUE(parts.read(base).contains("    markdown: plain\n"));

    // From the keyboard: the arrow moves on from the selected segment.
    bar().setFocus(Qt::TabFocusReason);
    QTest::keyClick(&bar(), Qt::Key_Right);
    QTest::keyClick(&bar(), Qt::Key_Space);
    EXPECT_EQ(model->draft()->expansion.kind, Expansion::Kind::html);

    select(base, shortForm);
    // An item written with the short form key counts as text in the bar.
    EXPECT_EQ(bar().selected(), ExpansionKind::text);

    // An item of a package can't be changed: drawn, but deaf.
    select(package, 0);
    EXPECT_FALSE(bar().isEnabled());
    // The click lands on a disabled bar, so the kind has to remain text.
    click(ExpansionKind::html);
    EXPECT_EQ(section().expansionKind(), ExpansionKind::text);
}

TEST_F(ExpansionPreviewsTest, OnlyMarkdownAndHTMLHaveAPreviewWithTheirCaption)
{
    ContentPreviewBox& box = *section().previewBox();
    // The fixture selected the plain text item, which has no preview.
    EXPECT_FALSE(visible(&box));

    select(base, markdown);
    ASSERT_TRUE(visible(&box));
    EXPECT_TRUE(visible(box.markdownPreview()));
    EXPECT_EQ(box.markdownPreview()->markdown(), section().previewText());
    // The heading and the paragraph come out as two lines, without the hash or the asterisks.
    EXPECT_EQ(box.markdownPreview()->toPlainText(), u"T\na b c");
    EXPECT_EQ(box.caption()->text(),
              u"An approximation. Espanso converts the Markdown itself when the abbreviation expands.");

    select(base, html);
    // Both previews live in the same box, so showing one has to hide the other.
    EXPECT_TRUE(visible(box.htmlPreview()));
    EXPECT_FALSE(visible(box.markdownPreview()));
    // Gives the item's own HTML, not the page the preview wraps around it.
    EXPECT_EQ(box.htmlPreview()->shown(), u"<b>x</b>");
    EXPECT_EQ(box.caption()->text(), u"An approximation. Scripts and anything loaded from the network are left out here.");

    // The preview follows every edit.
    model->setExpansionText(QStringLiteral("<i>y</i>"));
    EXPECT_EQ(box.htmlPreview()->shown(), u"<i>y</i>");
}

// Turns each row into one string so that whole forms can be compared: a label gives its text,
// another widget its accessible name in brackets, joined by bars. A label "Hi " followed by the
// field name becomes "Hi |[name]", and a row without parts becomes an empty string.
QStringList rowTexts(const FormPreview& preview)
{
    QStringList rows;
    for (const QWidget* row : preview.rows()) {
        QStringList parts;
        // Direct children alone, as an input may have inner widgets that are not parts of the row.
        for (const QWidget* part : row->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (auto* label = qobject_cast<const QLabel*>(part))
                parts.append(label->text());
            else
                parts.append(u'[' + part->accessibleName() + u']');
        }
        rows.append(parts.join(u'|'));
    }
    return rows;
}

TEST_F(ExpansionPreviewsTest, TheFormPreviewImitatesEspansosWindow)
{
    EXPECT_FALSE(visible(section().formPreview()));

    select(base, shortForm);
    FormPreview& preview = *section().formPreview();
    ASSERT_TRUE(visible(&preview));
    // The caption quotes the first line of the form's text; the other lines show up as rows only.
    EXPECT_EQ(preview.captionLabel()->text(), u"Writes form: \"Hi [[name]]\"");
    EXPECT_EQ(preview.findChild<Tag*>()->text(), u"form");
    // An empty line is an empty row; text and a variable stay as typed.
    EXPECT_EQ(rowTexts(preview), (QStringList {u"Hi |[name]"_qs, u""_qs, u"{{clip}}| and |[name]| text"_qs}));
    EXPECT_EQ(preview.rows()[0]->findChild<QLabel*>(QString(), Qt::FindChildrenRecursively)->text(), u"Hi ");

    select(base, fullForm);
    // This item is written with replace and its form sits in a variable, so the caption names
    // replace while the tag names the form.
    EXPECT_EQ(preview.captionLabel()->text(), u"Writes replace: \"{{form.first_name}}\"");
    EXPECT_EQ(preview.findChild<Tag*>()->text(), u"type: form \u00B7 layout");
    // The layout has no text of its own around the fields, so each gets its own row and a label
    // made from its name: first_name becomes "First name:".
    EXPECT_EQ(rowTexts(preview), (QStringList {u"First name:|[first_name]"_qs, u"City:|[city]"_qs}));

    select(base, gone);
    EXPECT_FALSE(visible(&preview));
}

TEST(FormPreviewCaptionTest, NamesTheKeyAndTheFirstNonEmptyLine)
{
    // Carriage return, vertical tab, form feed and the Unicode line and paragraph separators end a
    // line just as a newline does. In the Markdown case two empty lines are skipped and "  # a" is
    // quoted with its leading spaces; with no text at all the quotes stay empty.
    const struct {
        Expansion expansion;
        const char16_t* caption;
    } cases[] {
        {Expansion::of(Expansion::Kind::text, {}), u"Writes replace: \"\""},
        {Expansion {}, u"Writes replace: \"\""},
        {Expansion::of(Expansion::Kind::markdown, u"\n\r\n  # a\nb"_qs), u"Writes markdown: \"  # a\""},
        {Expansion::of(Expansion::Kind::html, u"\u2028<p>\u2029"_qs), u"Writes html: \"<p>\""},
        {Expansion::of(Expansion::Kind::form, u"\v\fA [[x]]"_qs), u"Writes form: \"A [[x]]\""},
    };
    for (const auto& c : cases) {
        MatchDraft draft;
        draft.expansion = c.expansion;
        EXPECT_EQ(FormPreview::caption(draft), QString::fromUtf16(c.caption));
    }
}

TEST_F(ExpansionPreviewsTest, APictureSectionShowsThePictureOrWhyNot)
{
    // The text is emptied first, so that the change to a picture starts with no path and the
    // section shows its invitation to drop one.
    model->setExpansionText(QString());
    section().chooseKind(ExpansionKind::picture);
    ASSERT_TRUE(visible(&picture()));
    EXPECT_EQ(picture().thumbnail().state, PicturePreview::State::none);
    EXPECT_EQ(picture().title()->text(), u"Drop a picture here");
    EXPECT_EQ(picture().subtitle()->text(), u"or choose a file.");
    EXPECT_TRUE(visible(picture().subtitle()));
    EXPECT_FALSE(visible(picture().storedPath()));
    EXPECT_EQ(picture().chooseButton()->text(), u"Choose…");

    // A null warning means that the warning must be hidden. The file that is missing and the one
    // that can't be decoded end in the same state and differ in this text alone.
    const struct {
        Item item;
        PicturePreview::State state;
        const char16_t* name;
        const char16_t* warning;
    } cases[] {
        {gone, PicturePreview::State::failed, u"gone.png", u"The file is not there."},
        {fake, PicturePreview::State::failed, u"fake.png", u"This picture can't be previewed."},
        {real, PicturePreview::State::loaded, u"real.png", nullptr},
    };
    for (const auto& c : cases) {
        select(base, c.item);
        // The thumbnail is loaded in the background, so its state is waited for; the item number
        // is printed if it never comes.
        EXPECT_TRUE(test::waitUntil([&] { return picture().thumbnail().state == c.state; })) << c.item;
        EXPECT_EQ(picture().title()->text(), QString::fromUtf16(c.name));
        // As stored, while the thumbnail comes from the folder.
        EXPECT_EQ(picture().storedPath()->text(), u"$CONFIG/images/"_qs + QString::fromUtf16(c.name));
        EXPECT_EQ(visible(picture().warning()), c.warning != nullptr);
        if (c.warning)
            EXPECT_EQ(picture().warning()->text(), QString::fromUtf16(c.warning));
        EXPECT_EQ(picture().chooseButton()->text(), u"Replace…");
    }
    // The last case is still selected here, and the size is that of the sample written in SetUp.
    EXPECT_EQ(picture().thumbnail().image.size(), QSize(8, 6));
}

TEST_F(ExpansionPreviewsTest, TheSwitchChangesOnlyWhatTheNextPictureWillDo)
{
    select(base, real);
    QCheckBox& reference = *picture().referenceSwitch();
    EXPECT_EQ(reference.text(), u"Reference original file");
    EXPECT_FALSE(reference.isChecked());
    EXPECT_EQ(picture().caption()->text(), u"The next picture you choose is copied into the Espanso folder's images "
                                           u"folder. Later changes to the original don't reach the copy.");
    EXPECT_EQ(picture().chooserMessage(), u"Choose a picture. It is copied into the Espanso folder.");

    reference.click();
    EXPECT_EQ(picture().caption()->text(), u"The next picture you choose is used where it is. Nothing is copied.");
    EXPECT_EQ(picture().chooserMessage(), u"Choose a picture. The item will point at the file where it is.");
    // The switch is a setting for the next choice and not part of the item, so turning it must
    // leave the draft and the file alone.
    EXPECT_FALSE(model->hasUnsavedChanges());
    EXPECT_EQ(parts.read(base), items);

    // Cancelling the panel does nothing; a file chosen is used where it is.
    picture().chooseButton()->click();
    // The chooser has no answer yet, so this first click counts as cancelled; it was still asked
    // once, with the message that fits the switch.
    EXPECT_EQ(chooser->messages, QStringList {picture().chooserMessage()});
    EXPECT_EQ(parts.read(base), items);
    parts.scratch.write("elsewhere/dog.png", test::png(8, 6));
    chooser->answer = pathOf("elsewhere/dog.png");
    picture().chooseButton()->click();
    // With the switch on, the path is stored just as chosen, without the $CONFIG prefix that a
    // copied picture gets.
    EXPECT_TRUE(test::waitUntil([&] { return model->draft()->expansion.payload == *chooser->answer; }));
    EXPECT_TRUE(test::waitUntil([&] { return picture().thumbnail().state == PicturePreview::State::loaded; }));
    EXPECT_EQ(picture().title()->text(), u"dog.png");
}

TEST_F(ExpansionPreviewsTest, ADropUsesTheFirstLocalFileWithTheSwitchsValue)
{
    select(base, gone);
    parts.scratch.write("elsewhere/a.png", test::png(8, 6));
    parts.scratch.write("elsewhere/b.png", test::png(8, 6));
    // Plays a whole drop, entering and then releasing over the middle of the box, and returns
    // whether the release was accepted. sendEvent handles the event before it returns, so the data
    // can be deleted right after the second one.
    const auto drop = [&](const QList<QUrl>& urls) {
        auto* data = new QMimeData;
        data->setUrls(urls);
        const QPointF middle = QRectF(picture().dropBox()->rect()).center();
        QDragEnterEvent enter(middle.toPoint(), Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(picture().dropBox(), &enter);
        QDropEvent dropped(middle, Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(picture().dropBox(), &dropped);
        delete data;
        return dropped.isAccepted();
    };

    // Only a drag with a local file marks the box.
    {
        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(pathOf("elsewhere/a.png"))});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &files, Qt::LeftButton, {});
        QApplication::sendEvent(picture().dropBox(), &enter);
        EXPECT_TRUE(picture().isTargeted());
        // The mark has to go when the drag leaves, or the check for the web address below would
        // start with the box still marked.
        QDragLeaveEvent leave;
        QApplication::sendEvent(picture().dropBox(), &leave);
        EXPECT_FALSE(picture().isTargeted());
        QMimeData web;
        web.setUrls({QUrl(QStringLiteral("https://example.com/cat.png"))});
        QDragEnterEvent webEnter(QPoint(10, 10), Qt::CopyAction, &web, Qt::LeftButton, {});
        QApplication::sendEvent(picture().dropBox(), &webEnter);
        EXPECT_FALSE(picture().isTargeted());
    }

    // A web address alone and an empty list are both turned down.
    EXPECT_FALSE(drop({QUrl(QStringLiteral("https://example.com/cat.png"))}));
    EXPECT_FALSE(drop({}));
    // Lets any work that a drop might have started finish first, so that an unchanged file really
    // means nothing was taken.
    test::settle();
    EXPECT_EQ(parts.read(base), items);

    picture().referenceSwitch()->setChecked(true);
    // The web address is passed over, a.png is the first local file and is used, and b.png after
    // it is ignored.
    EXPECT_TRUE(drop({QUrl(QStringLiteral("https://example.com/cat.png")), QUrl::fromLocalFile(pathOf("elsewhere/a.png")),
                      QUrl::fromLocalFile(pathOf("elsewhere/b.png"))}));
    EXPECT_TRUE(test::waitUntil([&] { return model->draft()->expansion.payload == pathOf("elsewhere/a.png"); }));
    // The file is referred to where it lies, so no copy may turn up in the images folder.
    EXPECT_FALSE(parts.exists("images/a.png"));

    // Copied into images/ with the switch off.
    picture().referenceSwitch()->setChecked(false);
    EXPECT_TRUE(drop({QUrl::fromLocalFile(pathOf("elsewhere/b.png"))}));
    // The stored path starts with $CONFIG and points at the copy, not at the file that was
    // dropped.
    EXPECT_TRUE(test::waitUntil([&] { return model->draft()->expansion.payload == u"$CONFIG/images/b.png"; }));
    EXPECT_TRUE(parts.exists("images/b.png"));

    // Nothing is taken while the item can't be edited.
    select(package, 0);
    section().chooseKind(ExpansionKind::picture);
    // Calls the section directly and not through an event, so the refusal is its own and doesn't
    // come from a disabled widget ignoring the drop.
    EXPECT_FALSE(picture().takeDrop({QUrl::fromLocalFile(pathOf("elsewhere/a.png"))}));
}

} // namespace
