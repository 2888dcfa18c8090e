/*
 * Shows what is going on with one package, by name: a spinner and a line of text while a command
 * runs, or else the start of the output of one that failed. The package center holds both states;
 * its two change signals and setName lead to refresh, which reads them afresh and sets texts and
 * visibility together.
 */
#include "TavrinUI/Views/Packages/PackageActivity.h"

#include "TavrinUI/AppModel.h"
#include "TavrinUI/Views/Widgets/BusyIndicator.h"
#include "TavrinUI/Views/Widgets/Note.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tavrin {

namespace {

constexpr int maxFailureLines = 8;

// Espanso's output can run long; the first lines say what went wrong.
QString firstLines(const QString& text)
{
    // Eight lines pass unchanged; of nine, the first eight are kept. A final line break counts as
    // starting one more, empty line, so eight lines that end in one lose only that break.
    const QStringList lines = text.split(u'\n');
    return lines.size() <= maxFailureLines ? text : lines.mid(0, maxFailureLines).join(u'\n');
}

} // namespace

// The two containers serve as parents for the widgets after them, so the class must declare them
// first: members are initialised in the order of declaration.
PackageActivity::PackageActivity(AppModel& model, QString name, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_name(std::move(name))
    , m_activity(new QWidget(this))
    , m_spinner(new BusyIndicator(m_activity))
    , m_activityText(new QLabel(m_activity))
    , m_failure(new QWidget(this))
    , m_heading(new Note(QStringLiteral("Espanso reported:"), QStringLiteral("exclamationmark.triangle.fill"), Tone::red, m_failure))
    , m_failureText(new QLabel(m_failure))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_activity);
    layout->addWidget(m_failure);

    auto* running = new QHBoxLayout(m_activity);
    running->setContentsMargins(0, 0, 0, 0);
    running->setSpacing(6);
    m_spinner->setFixedSize(14, 14);
    running->addWidget(m_spinner);
    running->addWidget(m_activityText, 1);
    m_activityText->setFont(ViewStyle::font(12));
    m_activityText->setTextFormat(Qt::PlainText);
    ViewStyle::makeSecondary(*m_activityText);

    auto* failed = new QVBoxLayout(m_failure);
    failed->setContentsMargins(0, 0, 0, 0);
    failed->setSpacing(3);
    m_heading->textLabel()->setFont(ViewStyle::font(12));
    failed->addWidget(m_heading);
    failed->addWidget(m_failureText);
    m_failureText->setFont(ViewStyle::monospaced(11));
    // Plain text keeps angle brackets in the output from being read as markup.
    m_failureText->setTextFormat(Qt::PlainText);
    m_failureText->setWordWrap(true);
    m_failureText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_failureText->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);

    const PackageCenter& center = model.packageCenter();
    connect(&center, &PackageCenter::activityChanged, this, &PackageActivity::refresh);
    connect(&center, &PackageCenter::failuresChanged, this, &PackageActivity::refresh);
    // The signals only tell of later changes, so a command already running or failed is picked up
    // here.
    refresh();
}

void PackageActivity::setName(const QString& name)
{
    if (name == m_name)
        return;
    m_name = name;
    refresh();
}

void PackageActivity::refresh()
{
    const PackageCenter& center = m_model.packageCenter();
    const auto activity = center.activity().constFind(m_name);
    const auto failure = center.failures().constFind(m_name);
    // Judged by whether an entry exists, so one with an empty text still counts as running.
    const bool isRunning = activity != center.activity().cend();
    // A running command hides an earlier failure of the same package, which shows again if it is
    // still listed once the command ends.
    const bool hasFailed = !isRunning && failure != center.failures().cend();
    m_activityText->setText(isRunning ? *activity : QString());
    m_failureText->setText(hasFailed ? firstLines(*failure) : QString());
    m_activity->setVisible(isRunning);
    m_failure->setVisible(hasFailed);
    // With nothing to report the whole widget hides, so it takes no room in a layout.
    setVisible(isRunning || hasFailed);
}

} // namespace tavrin
