#pragma once

#include "SnippetModel/HubPackage.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <optional>

namespace tavrin {

class AppModel;

// One install of a Hub package, started from its card or its detail sheet.
// Before Espanso installs it, the package's verified archive is read (as
// its preview is): when some of its items run commands or scripts, or when
// the archive could not be read, the user is asked first. Without Espanso
// the install is started at once, and fails with its own sentence. The
// object says it is finished, and goes, once the install has started or
// the user said no.
class PackageInstallation : public QObject {
    Q_OBJECT

public:
    // `package` is the catalog entry of the version to install; `version`
    // the one to ask Espanso for, none for the catalog's current. The
    // questions are shown over `window`, which owns the object. None when
    // the install started at once.
    static PackageInstallation* start(AppModel& model, HubPackage package, std::optional<QString> version,
                                      QWidget& window);

    const HubPackage& package() const { return m_package; }
    // The question on screen, while there is one.
    QMessageBox* question() const { return m_question; }

    static const QString& runsCommandsWarning();

Q_SIGNALS:
    void finished();

private:
    PackageInstallation(AppModel& model, HubPackage package, std::optional<QString> version, QWidget& window);
    // Decides once the preview is loaded or has failed.
    void decide();
    void ask(const QString& information, const QString& install);
    void install();
    void finish();

    AppModel& m_model;
    const HubPackage m_package;
    const std::optional<QString> m_version;
    QWidget& m_window;
    QPointer<QMessageBox> m_question;
    bool m_hasDecided = false;
};

} // namespace tavrin
