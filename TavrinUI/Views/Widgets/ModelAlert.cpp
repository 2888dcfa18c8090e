/*
 * Lets one of several windows show a model's message and keeps the box in step with it. Hosts
 * register in a shared list, and a change of the message calls refresh() on each host of that
 * model; presentsHere() then decides which one may open a box.
 */
#include "TavrinUI/Views/Widgets/ModelAlert.h"

#include "TavrinUI/AppModel.h"

#include <QApplication>
#include <algorithm>

namespace tavrin {

namespace {

// Every alert host, in the order the windows were made.
QList<ModelAlert*>& hosts()
{
    static QList<ModelAlert*> all;
    return all;
}

} // namespace

ModelAlert::ModelAlert(AppModel& model, QWidget& window)
    : QObject(&window)
    , m_model(model)
    , m_window(window)
{
    hosts().append(this);
    connect(&m_model, &AppModel::alertMessageChanged, this, &ModelAlert::refresh);
}

ModelAlert::~ModelAlert()
{
    // The other hosts walk this list in presentsHere(), so a destroyed one must not stay in it.
    hosts().removeOne(this);
}

bool ModelAlert::presentsHere() const
{
    if (!m_window.isVisible())
        return false;
    QList<const ModelAlert*> shown;
    for (const ModelAlert* host : hosts()) {
        if (&host->m_model != &m_model)
            continue;
        if (host->m_box)
            return false;
        if (host->m_window.isVisible())
            shown.append(host);
    }
    const auto active = std::find_if(shown.begin(), shown.end(),
                                     [](const ModelAlert* host) { return host->m_window.isActiveWindow(); });
    // The list can't be empty here: this window is visible and its own host is registered, so
    // first() is valid.
    return (active != shown.end() ? *active : shown.first()) == this;
}

void ModelAlert::refresh()
{
    const std::optional<QString>& message = m_model.alertMessage();
    if (!message) {
        if (m_box)
            m_box->reject();
        return;
    }
    if (m_box) {
        m_box->setText(*message);
        return;
    }
    if (!presentsHere())
        return;
    QWidget* owner = m_owner ? m_owner() : nullptr;
    m_box = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Tavrin"), *message, QMessageBox::Ok,
        owner ? owner : &m_window);
    m_box->setTextFormat(Qt::PlainText);
    m_box->setEscapeButton(QMessageBox::Ok);
    connect(m_box, &QMessageBox::finished, this, [this, shown = m_box.data()] {
        shown->deleteLater();
        if (m_box != shown)
            return;
        // Emptied before the message is cleared, so that a refresh() set off by the clearing finds
        // no box to reject.
        m_box = nullptr;
        // However the alert went, the message is gone, so that the next
        // failure is shown again.
        m_model.setAlertMessage(std::nullopt);
    });
    m_box->open();
}

void ModelAlert::moveOffSheet(QWidget* sheet)
{
    if (!m_box || m_box->parentWidget() != sheet)
        return;
    // Changing the parent hides the box, so it is opened again; passing its flags on keeps it a
    // dialog instead of a plain child widget.
    m_box->setParent(&m_window, m_box->windowFlags());
    m_box->open();
}

} // namespace tavrin
