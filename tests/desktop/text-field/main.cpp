// Another program with a text field, for the desktop tests: it shows one
// line edit and speaks a line protocol. On standard output: "window <id>"
// once its window has the focus, "text <text>" whenever the field changes
// (line feeds as "\n"), "changed" whenever another program takes the
// clipboard, "copied" and "formats <type>=<hex>,…" as answers.
// On standard input: "copy" puts a two-format text on the clipboard,
// "copy-many" puts 40 formats ("application/x-test-1" …) on it, "formats"
// lists the clipboard's formats, "focus" asks for the focus.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QSocketNotifier>
#include <QTimer>

#include <unistd.h>

#include <iostream>
#include <string>

namespace {

void say(const QString& line)
{
    std::cout << line.toStdString() << std::endl;
}

void answer(const std::string& command, QLineEdit& field)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (command == "copy") {
        auto* data = new QMimeData;
        data->setData(QStringLiteral("text/plain"), "theirs");
        data->setData(QStringLiteral("text/html"), "<b>theirs</b>");
        clipboard->setMimeData(data);
        say(QStringLiteral("copied"));
    } else if (command == "copy-many") {
        auto* data = new QMimeData;
        for (int i = 1; i <= 40; ++i)
            data->setData(QStringLiteral("application/x-test-%1").arg(i), QByteArray::number(i));
        clipboard->setMimeData(data);
        say(QStringLiteral("copied"));
    } else if (command == "formats") {
        QStringList formats;
        if (const QMimeData* data = clipboard->mimeData()) {
            for (const QString& type : data->formats())
                formats.append(type + u'=' + QString::fromLatin1(data->data(type).toHex()));
        }
        say(QStringLiteral("formats ") + formats.join(u','));
    } else if (command == "focus") {
        field.activateWindow();
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QLineEdit field;
    field.setWindowTitle(QStringLiteral("text field"));
    field.resize(400, 40);
    QObject::connect(&field, &QLineEdit::textChanged, [](const QString& text) {
        say(QStringLiteral("text ") + QString(text).replace(u'\n', QStringLiteral("\\n")));
    });
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed, [](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard && !QGuiApplication::clipboard()->ownsClipboard())
            say(QStringLiteral("changed"));
    });
    field.show();
    field.activateWindow();

    // Said once the window manager has given the window the focus.
    QTimer waitForFocus;
    QObject::connect(&waitForFocus, &QTimer::timeout, [&] {
        if (!field.isActiveWindow())
            return;
        waitForFocus.stop();
        say(QStringLiteral("window %1").arg(field.winId()));
    });
    waitForFocus.start(20);

    // Read as bytes come, so that commands sent together are all answered.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
        if (count <= 0) {
            application.quit();
            return;
        }
        pending.append(buffer, count);
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            answer(pending.left(end).toStdString(), field);
            pending.remove(0, end + 1);
        }
    });
    return application.exec();
}
