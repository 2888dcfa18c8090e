/*
 * Shows an item's picture and hands new pictures to the model. A path enters through setPath,
 * which asks the model for an address, starts a load and stores its progress and result in
 * m_thumbnail; refreshTexts then derives the labels, button and warning from m_path, m_thumbnail
 * and the reference switch. New pictures go the other way: the chooser's answer and a drop both
 * end in use, which calls the model and leaves the display as it is until setPath brings the new
 * path. The drop box is a nested widget that asks the section whether a drag is welcome and keeps
 * only its own highlight.
 */
#include "TavrinUI/Views/ItemEditor/PictureSection.h"

#include "TavrinUI/AppModel.h"
#include "TavrinUI/Pictures/PictureLoader.h"
#include "TavrinUI/Views/ItemEditor/PictureChooser.h"
#include "TavrinUI/Views/Widgets/Note.h"
#include "TavrinUI/Views/Widgets/Tag.h"
#include "TavrinUI/Views/Widgets/TintedSymbol.h"
#include "TavrinUI/Views/Widgets/Tone.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// Serves both as the fixed size of the thumbnail label and as the bounds a picture is scaled into,
// so a 192 by 108 picture is shown at 96 by 54.
constexpr QSize thumbnailFrame {96, 72};

QLabel* textLabel(const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // File names and paths end up in these labels. With QLabel's automatic format, a name such as
    // "<b>x.png" could be taken for markup and lose characters.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

// Skips addresses that aren't files: a web address followed by two files gives the first of the
// two files. An empty list gives none, which callers treat as a refusal.
std::optional<QUrl> firstLocalFile(const QList<QUrl>& urls)
{
    for (const QUrl& url : urls) {
        if (url.isLocalFile())
            return url;
    }
    return std::nullopt;
}

} // namespace

// The box that takes drops: dashed while there is no picture, in the
// accent colour while a drag with files is over it.
class PictureSection::DropBox : public QWidget {
public:
    DropBox(PictureSection& section)
        : QWidget(&section)
        , m_section(section)
    {
        setAcceptDrops(true);
        setAccessibleName(QStringLiteral("Picture"));
        setMinimumHeight(96);
    }

    bool isTargeted() const { return m_isTargeted; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal width = m_isTargeted ? 2 : 1;
        QPen pen(m_isTargeted ? palette().color(QPalette::Highlight) : palette().color(QPalette::Mid), width);
        // Qt measures dashes in pen widths, so dividing by the width keeps them 5 pixels long with
        // gaps of 4 for both pens; the 2-pixel pen gets 2.5 and 2.
        if (m_section.path().isEmpty())
            pen.setDashPattern({5 / width, 4 / width});
        painter.setPen(pen);
        painter.setBrush(palette().color(QPalette::Base));
        // A stroke is centred on its path. Moving the rectangle in by half the pen width, 0.5 or
        // 1, keeps the outer half of the line from being clipped at the widget's edge.
        const qreal half = width / 2;
        painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), 6, 6);
    }

    void dragEnterEvent(QDragEnterEvent* event) override
    {
        // Refusing the drag on entry keeps the highlight off and stops Qt from delivering a drop
        // here.
        if (!m_section.canEdit() || !firstLocalFile(event->mimeData()->urls()))
            return event->ignore();
        setTargeted(true);
        event->acceptProposedAction();
    }

    void dragLeaveEvent(QDragLeaveEvent*) override { setTargeted(false); }

    void dropEvent(QDropEvent* event) override
    {
        // A drag ends with either a leave or a drop, not both, so the highlight has to be cleared
        // here as well.
        setTargeted(false);
        if (m_section.takeDrop(event->mimeData()->urls()))
            event->acceptProposedAction();
        else
            event->ignore();
    }

private:
    void setTargeted(bool targeted)
    {
        m_isTargeted = targeted;
        update();
    }

    PictureSection& m_section;
    bool m_isTargeted = false;
};

// Members are initialised in the order the header declares them, so m_dropBox must stay declared
// before the labels and the button that take it as parent. The DropBox constructor only stores the
// section reference and calls nothing on it, because the section is still half built at that
// point.
PictureSection::PictureSection(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_chooser(std::make_shared<QtPictureChooser>())
    , m_dropBox(new DropBox(*this))
    , m_image(new QLabel(m_dropBox))
    , m_title(textLabel(ViewStyle::font(13, QFont::Medium), m_dropBox))
    , m_storedPath(textLabel(ViewStyle::monospaced(11), m_dropBox))
    , m_subtitle(textLabel(ViewStyle::font(11), m_dropBox))
    , m_warning(new Note(m_dropBox))
    , m_choose(new QPushButton(m_dropBox))
    , m_reference(new QCheckBox(QStringLiteral("Reference original file"), this))
    , m_caption(textLabel(ViewStyle::font(11), this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    auto* box = new QHBoxLayout(m_dropBox);
    box->setContentsMargins(12, 12, 12, 12);
    box->setSpacing(12);
    m_image->setFixedSize(thumbnailFrame);
    m_image->setAlignment(Qt::AlignCenter);
    box->addWidget(m_image, 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    m_storedPath->setWordWrap(true);
    m_storedPath->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ViewStyle::makeSecondary(*m_storedPath);
    ViewStyle::makeSecondary(*m_subtitle);
    // The element type is spelled out because the list mixes QLabel and Note pointers, from which
    // no common type could be deduced.
    for (QWidget* part : std::initializer_list<QWidget*> {m_title, m_storedPath, m_subtitle, m_warning})
        column->addWidget(part);
    m_choose->setFont(ViewStyle::font(12));
    column->addWidget(m_choose, 0, Qt::AlignLeft);
    box->addLayout(column, 1);
    connect(m_choose, &QPushButton::clicked, this, &PictureSection::choose);
    layout->addWidget(m_dropBox);

    m_reference->setFont(ViewStyle::font(12));
    m_reference->setToolTip(QStringLiteral(
        "Off: the picture is copied into the Espanso folder's images folder and the original is left untouched. On: "
        "the item points at the file where it is, and stops working if the file is moved."));
    connect(m_reference, &QCheckBox::toggled, this, &PictureSection::refreshTexts);
    layout->addWidget(m_reference);
    m_caption->setWordWrap(true);
    ViewStyle::makeSecondary(*m_caption);
    layout->addWidget(m_caption);

    auto* tagRow = new QHBoxLayout;
    tagRow->setSpacing(6);
    tagRow->addWidget(new Tag(QStringLiteral("image_path"), Tag::Kind::yaml, this));
    QLabel* never = textLabel(ViewStyle::font(11), this);
    never->setWordWrap(true);
    never->setText(QStringLiteral("Pictures are never deleted by the app, because other items may use them."));
    QPalette tertiary = never->palette();
    tertiary.setColor(QPalette::WindowText, toneColour(Tone::tertiary, palette()));
    never->setPalette(tertiary);
    tagRow->addWidget(never, 1);
    layout->addLayout(tagRow);

    // With no path and no thumbnail yet, this fills in the empty state: the invitation to drop,
    // "Choose…" and the caption for the switch being off.
    refreshTexts();
}

PictureSection::~PictureSection() = default;

// The chooser must not be null, since choose calls it without checking.
void PictureSection::setChooser(std::shared_ptr<PictureChooser> chooser)
{
    m_chooser = std::move(chooser);
}

bool PictureSection::isTargeted() const
{
    // The cast holds because the constructor puts a DropBox into m_dropBox and nothing replaces
    // it; the header only knows the class by name and so stores a plain QWidget.
    return static_cast<DropBox*>(m_dropBox)->isTargeted();
}

bool PictureSection::referencesOriginal() const
{
    return m_reference->isChecked();
}

bool PictureSection::canEdit() const
{
    return !m_model.editBlockReason().has_value();
}

void PictureSection::setPath(const QString& path)
{
    // m_hasPath tells "never set" from "set to empty", so a first call with "" still runs through.
    // After that, the same path again doesn't restart the load, even if the file's contents have
    // changed.
    if (m_hasPath && path == m_path)
        return;
    m_hasPath = true;
    m_path = path;
    // The count goes up before the address is checked, so that a path without an address also
    // cancels a load still running. If path A starts run 1 and "" then makes it 2, A's answer
    // arrives with run 1 and is dropped.
    const quint64 run = ++m_run;
    const std::optional<QUrl> address = m_model.pictureURL(path);
    if (!address) {
        showThumbnail({});
        return;
    }
    showThumbnail({PicturePreview::State::loading, {}, {}});
    // A watcher the section owns: an answer that comes after the section
    // is gone goes nowhere.
    auto* watcher = new QFutureWatcher<PictureLoader::Thumbnail>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, run] {
        // The watcher is the sender of this signal, so it can't be deleted on the spot. It lives
        // until control returns to the event loop, which leaves its result readable below, and
        // it's released even when the answer is outdated.
        watcher->deleteLater();
        if (run != m_run)
            return;
        const PictureLoader::Thumbnail answer = watcher->result();
        if (answer)
            showThumbnail({PicturePreview::State::loaded, *answer, {}});
        else
            showThumbnail({PicturePreview::State::failed, {}, answer.error()});
    });
    // The future is set after the connection is made, so that a load that finishes at once is
    // still reported.
    watcher->setFuture(PictureLoader::load(address->toLocalFile()));
}

void PictureSection::showThumbnail(PicturePreview preview)
{
    m_thumbnail = std::move(preview);
    refreshTexts();
}

// Works out everything from the current state, so it can be called at any time and in any number.
// setPath doesn't call it directly, but each of its ways past the early return goes through
// showThumbnail, which does.
void PictureSection::refreshTexts()
{
    const bool hasPicture = !m_path.isEmpty();
    switch (m_thumbnail.state) {
    case PicturePreview::State::loaded:
        // Small pictures are enlarged too: 20 by 20 becomes 72 by 72.
        m_image->setPixmap(QPixmap::fromImage(
            m_thumbnail.image.scaled(thumbnailFrame, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        break;
    // A QLabel holds either text or a pixmap, so setting the text also removes the previous
    // picture.
    case PicturePreview::State::loading: m_image->setText(QStringLiteral("…")); break;
    case PicturePreview::State::none:
    case PicturePreview::State::failed:
        m_image->setPixmap(tintedSymbol(hasPicture ? QStringLiteral("photo.badge.exclamationmark")
                                                   : QStringLiteral("photo.badge.plus"),
                                        toneColour(Tone::secondary, palette()), 26, devicePixelRatioF()));
        break;
    }
    m_title->setText(hasPicture ? QFileInfo(m_path).fileName() : QStringLiteral("Drop a picture here"));
    m_title->setFont(ViewStyle::font(13, hasPicture ? QFont::Medium : QFont::Normal));
    m_storedPath->setText(m_path);
    m_storedPath->setVisible(hasPicture);
    m_subtitle->setText(QStringLiteral("or choose a file."));
    m_subtitle->setVisible(!hasPicture);
    // A path the model has no address for stays in state none: it gets the exclamation symbol but
    // no warning note.
    const bool failed = hasPicture && m_thumbnail.state == PicturePreview::State::failed;
    if (failed)
        m_warning->setContent(m_thumbnail.problem == PictureProblem::missing
                                  ? QStringLiteral("The file is not there.")
                                  : QStringLiteral("This picture can't be previewed."),
                              QStringLiteral("exclamationmark.triangle"), Tone::orange);
    m_warning->setVisible(failed);
    m_choose->setText(hasPicture ? QStringLiteral("Replace…") : QStringLiteral("Choose…"));
    m_caption->setText(referencesOriginal()
                           ? QStringLiteral("The next picture you choose is used where it is. Nothing is copied.")
                           : QStringLiteral("The next picture you choose is copied into the Espanso folder's images "
                                            "folder. Later changes to the original don't reach the copy."));
    // The box draws its border dashed or solid by the path, and nothing else tells it that the
    // path has changed.
    m_dropBox->update();
}

QString PictureSection::chooserMessage() const
{
    return referencesOriginal() ? QStringLiteral("Choose a picture. The item will point at the file where it is.")
                                : QStringLiteral("Choose a picture. It is copied into the Espanso folder.");
}

void PictureSection::choose()
{
    // A cancelled panel gives no path and changes nothing. The path becomes a file address here so
    // that use receives the same kind of value as from a drop.
    if (const std::optional<QString> file = m_chooser->choosePicture(this, chooserMessage()))
        use(QUrl::fromLocalFile(*file));
}

bool PictureSection::takeDrop(const QList<QUrl>& urls)
{
    const std::optional<QUrl> file = firstLocalFile(urls);
    // Editing is checked again although dragEnterEvent did so, because it may have become blocked
    // while the drag was over the box. The false result makes dropEvent ignore the drop.
    if (!canEdit() || !file)
        return false;
    use(*file);
    return true;
}

void PictureSection::use(const QUrl& file)
{
    // The model reports a picture it can't use; the section follows the draft.
    m_model.usePicture(file, referencesOriginal());
}

} // namespace tavrin
