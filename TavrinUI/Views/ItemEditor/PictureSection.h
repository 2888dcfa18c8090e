#pragma once

#include "TavrinUI/Views/ItemEditor/PicturePreview.h"

#include <QUrl>
#include <QWidget>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;

namespace tavrin {

class AppModel;
class Note;
class PictureChooser;

// What a picture item shows in place of the text editor: a drop box with
// the thumbnail, file name and stored path of the picture and a button to
// choose or replace it, the "Reference original file" switch and two
// notes. Every new picture goes to the model's usePicture with the
// switch's value at that moment; the section writes nothing itself.
class PictureSection : public QWidget {
    Q_OBJECT

public:
    explicit PictureSection(AppModel& model, QWidget* parent = nullptr);
    ~PictureSection() override;

    void setChooser(std::shared_ptr<PictureChooser> chooser);
    // The path as the item stores it ("" for none). A new path loads its
    // thumbnail again; a result for an older path is dropped.
    void setPath(const QString& path);
    const QString& path() const { return m_path; }

    const PicturePreview& thumbnail() const { return m_thumbnail; }
    // A drag that carries files is over the drop box.
    bool isTargeted() const;
    bool referencesOriginal() const;
    // The open panel's message, after the switch.
    QString chooserMessage() const;
    // Opens the panel and uses the file chosen.
    void choose();
    // A drop's addresses: the first local file is used; anything else, or
    // a drop while the item can't be edited, is refused.
    bool takeDrop(const QList<QUrl>& urls);

    QWidget* dropBox() const { return m_dropBox; }
    QLabel* thumbnailView() const { return m_image; }
    QLabel* title() const { return m_title; }
    QLabel* storedPath() const { return m_storedPath; }
    QLabel* subtitle() const { return m_subtitle; }
    Note* warning() const { return m_warning; }
    QPushButton* chooseButton() const { return m_choose; }
    QCheckBox* referenceSwitch() const { return m_reference; }
    QLabel* caption() const { return m_caption; }

private:
    class DropBox;

    void showThumbnail(PicturePreview preview);
    void refreshTexts();
    void use(const QUrl& file);
    bool canEdit() const;

    AppModel& m_model;
    std::shared_ptr<PictureChooser> m_chooser;
    QString m_path;
    bool m_hasPath = false;
    PicturePreview m_thumbnail;
    // Counts thumbnail runs, so that a late answer for an older path is dropped.
    quint64 m_run = 0;

    QWidget* m_dropBox;
    QLabel* m_image;
    QLabel* m_title;
    QLabel* m_storedPath;
    QLabel* m_subtitle;
    Note* m_warning;
    QPushButton* m_choose;
    QCheckBox* m_reference;
    QLabel* m_caption;
};

} // namespace tavrin
