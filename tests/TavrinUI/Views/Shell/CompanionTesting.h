#pragma once

#include "Platform/FakeShortcutGrabber.h"
#include "Platform/GlobalShortcuts.h"
#include "TavrinUI/Views/Shell/Companion.h"
#include "tests/TavrinUI/ModelTesting.h"
#include "tests/TavrinUI/PendingTasks.h"
#include "tests/support/ScratchFolder.h"

#include <QSettings>
#include <QStringList>
#include <memory>

namespace tavrin::test {

// A companion over a headless model and a fake grabber, with the shortcuts'
// settings in a file of their own.
struct CompanionParts {
    ModelParts parts;
    ScratchFolder folder;
    QSettings settings {folder.pathOf("settings.ini"), QSettings::IniFormat};
    FakeShortcutGrabber* grabber = nullptr;
    std::unique_ptr<GlobalShortcuts> shortcuts = [this] {
        auto fake = std::make_unique<FakeShortcutGrabber>();
        grabber = fake.get();
        return std::make_unique<GlobalShortcuts>(std::move(fake), settings);
    }();
    // No espanso program is found, and no config folder: the load asks no one.
    std::unique_ptr<Companion> companion = [this] {
        AppModel::Services services = parts.services();
        services.locator = EspansoLocator {std::nullopt, {}, [](const QString&) { return false; }};
        return std::make_unique<Companion>(std::make_unique<AppModel>(AppEnvironment {}, services), *shortcuts);
    }();

    ~CompanionParts()
    {
        companion.reset();
        finishPendingTasks();
    }

    AppModel& model() const { return companion->model(); }
    void giveClient() const
    {
        model().setClient(EspansoClient("/usr/bin/espanso", parts.runner, std::nullopt, Seconds(5)));
    }
};

// What the companion says in its logging category while the object lives.
class CompanionMessages {
public:
    CompanionMessages();
    ~CompanionMessages();
    CompanionMessages(const CompanionMessages&) = delete;
    CompanionMessages& operator=(const CompanionMessages&) = delete;

    const QStringList& lines() const { return m_lines; }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);

    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace tavrin::test
