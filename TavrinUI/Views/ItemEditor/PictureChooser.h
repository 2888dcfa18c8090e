#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace tavrin {

// The open panel of the picture section: one image or PDF file, with a
// message over it. Tests answer it with a script; the application asks
// through QtPictureChooser. The answer is an absolute path, or none when
// the user cancels.
class PictureChooser {
public:
    virtual ~PictureChooser() = default;

    virtual std::optional<QString> choosePicture(QWidget* parent, const QString& message) = 0;
};

// Qt's file dialog.
class QtPictureChooser : public PictureChooser {
public:
    std::optional<QString> choosePicture(QWidget* parent, const QString& message) override;
};

} // namespace tavrin
