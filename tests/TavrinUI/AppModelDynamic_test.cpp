/*
 * Works on the dynamic parts of an item through a model on a scratch config folder: variables,
 * form fields, pictures and the choices offered for triggers. Each test writes YAML files, loads
 * the model, calls its methods and compares what comes back with the draft, the files on disk, the
 * alert or the undo stack. Tests that call usePicture() load with loadWithDecoder() instead of
 * load(), because the injected decoder decides whether a file's bytes are a picture. Their source
 * files lie outside the config folder, so a copy under images/ can be told from the original.
 */
#include "tests/TavrinUI/EditingFixture.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace tavrin;
using test::await;
using test::plainItems;

namespace {

const QString base = QStringLiteral("match/base.yml");

// A model on a folder whose decoder takes only bytes that begin "PIC".
struct DynamicContent : test::EditingTest {
    void loadWithDecoder()
    {
        AppModel::Services services = parts.services();
        // An empty result means no problem. Only the bytes count here, not the file name, so
        // "notes.png" with plain text is refused.
        services.decodePicture = [](const QByteArray& bytes, const QString&) -> std::optional<PictureProblem> {
            return bytes.startsWith("PIC") ? std::nullopt : std::optional(PictureProblem::notPicture);
        };
        model = std::make_unique<AppModel>(AppEnvironment {}, std::move(services));
        await(model->load());
        test::settle();
    }

    QUrl picture(const QString& name, const QByteArray& bytes)
    {
        parts.scratch.write("pictures/" + name, bytes);
        return QUrl::fromLocalFile(parts.scratch.pathOf("pictures/" + name));
    }

    QString images() const { return parts.folder + QStringLiteral("/images/"); }
};

TEST_F(DynamicContent, ADeletedReferenceTakesItsVariableAlongAndTypingItAgainBringsItBackInThisItemOnly)
{
    // plainItems() starts with its own "matches:" line; mid() cuts those 9 bytes off so that ":b"
    // joins the list already begun.
    parts.write(base, "matches:\n"
                      "  - trigger: \":c\"\n"
                      "    replace: \"Copied: {{clip1}}\"\n"
                      "    vars:\n"
                      "      - name: clip1\n"
                      "        type: clipboard\n"
                      + plainItems({":b"}).mid(QByteArray("matches:\n").size()));
    load();
    select(base, 0);
    const QList<SnippetVariable> variables = model->draft()->variables;
    ASSERT_EQ(variables.size(), 1);

    model->setExpansionText(QStringLiteral("Copied: "));
    EXPECT_TRUE(model->draft()->variables.isEmpty());
    // The variable returns with its type and parameters, not as a new one, once its reference is
    // typed again.
    model->setExpansionText(QStringLiteral("Copied: {{clip1}}!"));
    EXPECT_EQ(model->draft()->variables, variables);

    model->setExpansionText(QStringLiteral("Copied: "));
    model->saveNow();
    // The removed variable is remembered for the item it came from: the same reference typed into
    // ":b" finds nothing.
    select(base, 1);
    model->setExpansionText(QStringLiteral("{{clip1}}"));
    EXPECT_TRUE(model->draft()->variables.isEmpty());
}

TEST_F(DynamicContent, NewVariablesAndFieldsAreNamedPastTheSetsGlobalsAndGiveTheirReference)
{
    parts.write(base, "global_vars:\n"
                      "  - name: clip1\n"
                      "    type: clipboard\n"
                      + plainItems({":a"}));
    load();
    EXPECT_EQ(model->selectedSetGlobalVariables().size(), 1);
    // Names count past the set's globals and the draft's own variables: clip1 is global, which
    // gives clip2, and once that is added the next is clip3.
    EXPECT_EQ(model->newVariableName(QStringLiteral("clip")), "clip2");

    const SnippetVariable clip {QStringLiteral("clip2"), QStringLiteral("clipboard"), {}, {}};
    EXPECT_EQ(model->addVariable(clip), "{{clip2}}");
    EXPECT_EQ(model->draft()->variables, QList {clip});
    EXPECT_EQ(model->draft()->expansion.text(), "text of :a"); // the caller inserts the reference
    EXPECT_EQ(model->newVariableName(QStringLiteral("clip")), "clip3");

    FormField city;
    city.name = QStringLiteral("city");
    // In a text item a field lives in a form variable, made here under the name form1, so its
    // reference carries that name.
    EXPECT_EQ(model->addField(city), "{{form1.city}}");
    ASSERT_TRUE(model->draft()->formVariableIndex());

    // When the expansion is itself a form, the field needs no variable and is referenced in the
    // form's own brackets.
    model->editDraft([](MatchDraft& draft) {
        draft.variables.clear();
        draft.expansion = Expansion::of(Expansion::Kind::form, QStringLiteral("Hi [[name]]"));
    });
    EXPECT_EQ(model->addField(city), "[[city]]");
}

TEST_F(DynamicContent, ReplacingAndRemovingSaveAtOnce)
{
    parts.write(base, "matches:\n"
                      "  - trigger: \":d\"\n"
                      "    replace: \"On {{day}}\"\n"
                      "    vars:\n"
                      "      - name: day\n"
                      "        type: date\n"
                      "        params:\n"
                      "          format: \"%x\"\n");
    load();
    const SnippetVariable renamed = SnippetVariable::withStringParams("when", "date", {{"format", "%A"}});
    // Renaming carries the reference in the text along, from {{day}} to {{when}}, and the call
    // saves by itself; no saveNow() is needed.
    EXPECT_TRUE(model->replaceVariable(QStringLiteral("day"), renamed));
    EXPECT_FALSE(model->hasUnsavedChanges());
    EXPECT_TRUE(parts.read(base).contains("On {{when}}"));
    EXPECT_TRUE(parts.read(base).contains("name: when"));

    // Removing takes the reference out of the text as well, so "On {{when}}" becomes "On ".
    EXPECT_TRUE(model->removeVariable(QStringLiteral("when")));
    EXPECT_FALSE(parts.read(base).contains("when"));
    EXPECT_EQ(model->draft()->expansion.text(), "On ");
}

TEST_F(DynamicContent, OnlyTextOrVariablesCountAsContentAPictureWouldPutAside)
{
    parts.write(base, plainItems({":a"}));
    load();
    EXPECT_TRUE(model->draftHasTextContent());
    model->setExpansionText(QString());
    EXPECT_FALSE(model->draftHasTextContent());
    // A variable alone counts as content: the text is still empty, as addVariable() leaves
    // inserting the reference to its caller.
    model->addVariable({QStringLiteral("clip1"), QStringLiteral("clipboard"), {}, {}});
    EXPECT_TRUE(model->draftHasTextContent());
    model->setExpansionKind(ExpansionKind::picture);
    EXPECT_FALSE(model->draftHasTextContent());
}

TEST_F(DynamicContent, PicturePathsResolveInTheConfigFolderOrAtHome)
{
    parts.write(base, plainItems({":a"}));
    load();
    // Both spellings of CONFIG stand for the config folder, and $CONFIG is replaced in the middle
    // of a path too. "~" means home only alone or before a slash, so "~user/x.png" stays as it is,
    // and an empty path gives no URL.
    const struct {
        const char* path;
        std::optional<QString> file;
    } cases[] {
        {"", std::nullopt},
        {"$CONFIG/images/a.png", parts.folder + "/images/a.png"},
        {"%CONFIG%/b.png", parts.folder + "/b.png"},
        {"~/x.png", QDir::homePath() + "/x.png"},
        {"~", QDir::homePath()},
        {"~user/x.png", "~user/x.png"},
        {"/abs/$CONFIG", "/abs/" + parts.folder},
    };
    for (const auto& c : cases) {
        const std::optional<QUrl> url = model->pictureURL(QString::fromUtf8(c.path));
        EXPECT_EQ(url ? std::optional(url->toLocalFile()) : std::nullopt, c.file) << c.path;
    }
}

TEST_F(DynamicContent, ACheckedPictureIsCopiedIntoImagesAndTheItemSavedAsIt)
{
    parts.write(base, plainItems({":a"}));
    loadWithDecoder();
    // The second argument chooses between copying the picture into images/ (false) and referring
    // to the original (true, further down). The copy's extension is put in lower case, so cat.PNG
    // becomes cat.png.
    EXPECT_TRUE(await(model->usePicture(picture("cat.PNG", "PIC cat"), false)));

    EXPECT_EQ(parts.read("images/cat.png"), "PIC cat");
    EXPECT_EQ(model->draft()->expansion, Expansion::of(Expansion::Kind::image, "$CONFIG/images/cat.png"));
    EXPECT_FALSE(model->hasUnsavedChanges());
    EXPECT_TRUE(parts.read(base).contains("image_path: "));
    // The text is only set aside.
    model->setExpansionKind(ExpansionKind::text);
    EXPECT_EQ(model->draft()->expansion.text(), "text of :a");

    // Referencing the original writes nothing.
    const QUrl original = picture("dog.png", "PIC dog");
    EXPECT_TRUE(await(model->usePicture(original, true)));
    EXPECT_EQ(model->draft()->expansion.payload, original.toLocalFile());
    EXPECT_FALSE(parts.exists("images/dog.png"));
}

TEST_F(DynamicContent, AFileThatCantBeAPictureIsNamedInTheAlertAndLeavesTheItem)
{
    parts.write(base, plainItems({":a"}));
    loadWithDecoder();
    const QString big = parts.scratch.pathOf("big.png");
    {
        // 33 MB is just over the limit. The bytes are zeros, which the decoder would refuse too,
        // so the alert about the size shows that the size is judged first.
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(33 * 1'048'576)); // sparse: nothing is written
    }
    parts.scratch.makeFolder("folder.png");
    const struct {
        QUrl file;
        const char* alert;
    } cases[] {
        {QUrl::fromLocalFile(big), "big.png can't be used as a picture: it is larger than 32 MB."},
        {picture("notes.png", "plain text"), "notes.png can't be used as a picture: it is not a picture."},
        {QUrl::fromLocalFile(parts.scratch.pathOf("gone.png")), "gone.png can't be used as a picture: it is not there."},
        {QUrl::fromLocalFile(parts.scratch.pathOf("folder.png")),
         "folder.png can't be used as a picture: it is not an ordinary file."},
    };
    const MatchDraft before = *model->draft();
    for (const auto& c : cases) {
        model->setAlertMessage(std::nullopt);
        EXPECT_FALSE(await(model->usePicture(c.file, false)));
        EXPECT_EQ(model->alertMessage(), QString::fromUtf8(c.alert));
        EXPECT_EQ(*model->draft(), before);
    }
    EXPECT_FALSE(parts.exists("images"));
}

TEST_F(DynamicContent, APictureCheckedWhileTheSelectionMovedEndsSilently)
{
    parts.write(base, plainItems({":a", ":b"}));
    loadWithDecoder();
    // A QCoro task starts when called and is awaited only after the selection has moved, so its
    // result comes back for an item that is no longer open.
    QCoro::Task<bool> using_ = model->usePicture(picture("cat.png", "PIC cat"), false);
    select(base, 1);
    EXPECT_FALSE(await(std::move(using_)));
    EXPECT_EQ(model->alertMessage(), std::nullopt);
    EXPECT_EQ(model->draft()->expansion.text(), "text of :b");
    EXPECT_FALSE(parts.exists("images/cat.png"));
    EXPECT_EQ(parts.read(base), plainItems({":a", ":b"}));
}

TEST_F(DynamicContent, CopiesAreNamedAfterTheSourceAndNeverReplaceAFile)
{
    parts.write(base, plainItems({":a"}));
    load();
    const auto copy = [&](const char* source, const QByteArray& bytes) {
        return model->copyPicture(QStringLiteral("/elsewhere/") + QString::fromUtf8(source), bytes, parts.folder);
    };
    // Spaces and brackets become dashes and the one left at the end is dropped: "My Photo (1)"
    // gives "My-Photo--1".
    EXPECT_EQ(copy("My Photo (1).PNG", "one"), "My-Photo--1.png");
    // Other bytes under a taken name get the suffix -2, while bytes equal to those already there
    // reuse the file, as the third call shows.
    EXPECT_EQ(copy("My Photo (1).png", "two"), "My-Photo--1-2.png");
    EXPECT_EQ(copy("My Photo (1).png", "one"), "My-Photo--1.png");
    EXPECT_EQ(parts.read("images/My-Photo--1.png"), "one");
    EXPECT_EQ(parts.read("images/My-Photo--1-2.png"), "two");
    // Nothing usable is left of "!!!", so the name falls back to "picture"; letters beyond ASCII
    // and underscores are kept.
    EXPECT_EQ(copy("!!!.gif", "x"), "picture.gif");
    EXPECT_EQ(copy("no-extension", "y"), "no-extension");
    EXPECT_EQ(copy("Größe_ü.jpg", "z"), "Größe_ü.jpg");

    // A link standing at a name is never written through.
    parts.scratch.write("outside.png", "theirs");
    ASSERT_TRUE(QFile::link(parts.scratch.pathOf("outside.png"), images() + "linked.png"));
    EXPECT_EQ(copy("linked.png", "mine"), "linked-2.png");
    EXPECT_EQ(parts.scratch.read("outside.png"), "theirs");
    // Mode 0644. Qt reports the rights of the current user as well as the owner's, hence the User
    // flags.
    const QFile::Permissions mode = QFile::permissions(images() + "linked-2.png");
    EXPECT_EQ(mode, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup
                        | QFile::ReadOther);
}

TEST_F(DynamicContent, AnImagesFolderThatLeadsOutsideTheConfigFolderIsRefused)
{
    parts.write(base, plainItems({":a"}));
    loadWithDecoder();
    parts.scratch.makeFolder("outside");
    ASSERT_TRUE(QFile::link(parts.scratch.pathOf("outside"), parts.folder + "/images"));

    // The bytes pass the decoder, so it is the link that stops the picture, before anything is
    // written through it.
    EXPECT_FALSE(await(model->usePicture(picture("cat.png", "PIC cat"), false)));
    EXPECT_EQ(model->alertMessage(),
              "The picture could not be copied: the images folder leads outside the config folder.");
    EXPECT_TRUE(QDir(parts.scratch.pathOf("outside")).isEmpty());
    EXPECT_EQ(model->draft()->expansion.kind, Expansion::Kind::text);
}

TEST_F(DynamicContent, GlobalVariablesAreWrittenAsOneUndoableChangeExceptInAPackage)
{
    parts.write(base, plainItems({":a"}));
    parts.write("match/packages/greek/package.yml", plainItems({"alpha"}));
    load();
    const SnippetVariable greeting = SnippetVariable::withStringParams("greeting", "echo", {{"echo", "Hello"}});

    // A package and an unknown set are turned down alike, with no file written and no undo step.
    EXPECT_EQ(model->saveGlobalVariables({greeting}, QStringLiteral("packages/greek")), "This set can't be changed.");
    EXPECT_EQ(model->saveGlobalVariables({greeting}, QStringLiteral("nowhere.yml")), "This set can't be changed.");
    EXPECT_EQ(parts.read("match/packages/greek/package.yml"), plainItems({"alpha"}));
    EXPECT_TRUE(model->undoStack().isEmpty());

    EXPECT_EQ(model->saveGlobalVariables({greeting}, QStringLiteral("base.yml")), std::nullopt);
    EXPECT_TRUE(parts.read(base).contains("global_vars:"));
    EXPECT_EQ(model->selectedSetGlobalVariables(), QList {greeting});
    ASSERT_EQ(model->undoStack().size(), 1);
    EXPECT_EQ(model->undoStack().last().name, "Edit Global Variables");
    EXPECT_EQ(model->selectedSnippetID(), (Snippet::ID {base, 0}));
}

TEST_F(DynamicContent, TriggerChoicesListEveryOtherAbbreviationOfSwitchedOnSets)
{
    // Left out of the choices are the open item itself, the empty trigger, the regex item and the
    // set that is off. A label, where there is one, stands in place of the expansion text.
    parts.write(base, "matches:\n"
                      "  - trigger: \":open\"\n"
                      "    replace: \"being edited\"\n"
                      "  - triggers: [\":hi\", \":hello\", \"\"]\n"
                      "    replace: \"Hello there\"\n"
                      "  - trigger: \":sig\"\n"
                      "    label: \"Signature\"\n"
                      "    replace: \"Best\"\n"
                      "  - regex: \"x(?P<n>\\\\d)\"\n"
                      "    replace: \"y\"\n");
    parts.write("match/_off.yml", plainItems({":off"}));
    load();
    select(base, 0);
    const QString name = model->setContaining(base)->name;
    EXPECT_EQ(model->triggerChoices(), (QList<TriggerChoice> {{":hi", "Hello there", name},
                                                              {":hello", "Hello there", name},
                                                              {":sig", "Signature", name}}));
    // The set's name is part of the id, so the same abbreviation in sets of different names gives
    // different ids.
    EXPECT_EQ((TriggerChoice {":hi", "x", "Base"}).id(), QStringLiteral("Base\x1F:hi"));
}

} // namespace
