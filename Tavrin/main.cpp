#include "Tavrin/SingleInstance.h"
#include "Tavrin/TavrinApp.h"
#include "TavrinUI/FolderReadPool.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    using namespace tavrin;
    TavrinApp::setUpIdentity();
    QApplication application(argc, argv);
    TavrinApp::nameApplication();

    SingleInstance instance(SingleInstance::defaultFolder());
    switch (instance.claim()) {
    case SingleInstance::Claim::first: break;
    case SingleInstance::Claim::askedOther: return 0;
    case SingleInstance::Claim::otherIsMute:
        std::fputs("Tavrin is already running, but it did not answer.\n", stderr);
        return 1;
    }

    int status = 0;
    {
        TavrinApp app;
        QObject::connect(&instance, &SingleInstance::reopenRequested, &app, &TavrinApp::reopen);
        status = application.exec();
    }
    // Lets the tasks of the model see that it is gone, so they end; a read
    // of the folder still under way hands its task back first.
    folderReadPool().waitForDone();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return status;
}
