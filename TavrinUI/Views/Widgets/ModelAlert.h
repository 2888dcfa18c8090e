#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <functional>

namespace tavrin {

class AppModel;

// The model's alert (titled "Tavrin", the message, one "OK") on a window
// that presents it. Of all such windows on screen one shows it: the active
// one, else the first of them made; none while another already shows it.
// However the alert goes, the model's message is cleared with it.
class ModelAlert : public QObject {
    Q_OBJECT

public:
    // Follows the model's message from now on.
    ModelAlert(AppModel& model, QWidget& window);
    ~ModelAlert() override;

    // The alert on screen, if any.
    QMessageBox* box() const { return m_box; }
    // Puts the alert up, changes its text or takes it down, as the model's
    // message says; the window calls it when it comes on screen.
    void refresh();
    // The widget the alert is shown over when it returns one (a sheet of the
    // window, which would otherwise keep the keys from it); else the window.
    void setOwner(std::function<QWidget*()> owner) { m_owner = std::move(owner); }
    // An alert shown over a sheet that closes stays up, over the window.
    void moveOffSheet(QWidget* sheet);

private:
    bool presentsHere() const;

    AppModel& m_model;
    QWidget& m_window;
    QPointer<QMessageBox> m_box;
    std::function<QWidget*()> m_owner;
};

} // namespace tavrin
