/*
 * Shows the state of a test run that is carried out elsewhere. A press of Test only calls onTest;
 * the owner then reports progress and result through showState(), which sets the button, the wheel
 * and the output together. No state is remembered between calls, so each call must pass all three
 * values.
 */
#include "TavrinUI/Views/DynamicContent/TestArea.h"

#include "Platform/PlatformWords.h"
#include "TavrinUI/Views/Widgets/BusyIndicator.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// Multiplied by the font's line spacing to cap the output's height: at a spacing of 14 pixels, 56
// pixels.
constexpr int outputLines = 4;

} // namespace

TestArea::TestArea(std::function<void()> onTest, QWidget* parent)
    : QWidget(parent)
    , m_test(new QPushButton(QStringLiteral("Test"), this))
    , m_progress(new BusyIndicator(this))
    , m_output(new QLabel(this))
    , m_warning(ViewStyle::secondaryText(
          QStringLiteral("Test runs this code with your permissions and can change files or access the network."), 11,
          this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    m_test->setToolTip(QStringLiteral("Runs it now on ") + PlatformWords::thisMac
                       + QStringLiteral(" and shows what it returns"));
    // Push buttons in a dialog are auto-default, so without this Return in a field could start a
    // run.
    m_test->setAutoDefault(false);
    m_test->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The connection keeps the function, which is why no member holds it.
    connect(m_test, &QPushButton::clicked, this, std::move(onTest));
    row->addWidget(m_test, 0, Qt::AlignTop);
    row->addWidget(m_progress, 0, Qt::AlignTop);
    // Output is shown literally; with automatic detection, printed markup could be rendered as
    // rich text.
    m_output->setTextFormat(Qt::PlainText);
    m_output->setFont(ViewStyle::monospaced(11));
    m_output->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_output->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_output->setWordWrap(true);
    m_output->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    // What a run prints can be long: four lines of it, the rest can be selected.
    m_output->setMaximumHeight(QFontMetrics(m_output->font()).lineSpacing() * outputLines);
    row->addWidget(m_output, 1, Qt::AlignTop);
    // Takes the spare width while the output is hidden, which keeps the button and wheel at the
    // start of the row.
    row->addStretch(0);
    layout->addLayout(row);

    layout->addWidget(m_warning);
    // Test starts out disabled until the owner reports that there is something to run.
    showState(false, false, std::nullopt);
}

// An earlier output may stay visible during a run: with true, true and a text, Test is disabled,
// the wheel shows and the text remains.
void TestArea::showState(bool hasContent, bool isTesting, const std::optional<QString>& output)
{
    m_test->setEnabled(hasContent && !isTesting);
    m_progress->setVisible(isTesting);
    m_output->setText(output.value_or(QString()));
    // No output hides the label, whereas an empty output counts as a result and keeps it visible.
    m_output->setVisible(output.has_value());
}

} // namespace tavrin
