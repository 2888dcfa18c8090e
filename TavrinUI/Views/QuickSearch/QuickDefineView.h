#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace tavrin {

class AppModel;
class QuickDefineForm;

// The New Item window: the form on the model's Quick Define request, or,
// while there is none, a hint at where requests come from. Each new
// request brings a fresh form; the window is titled after the request, 420
// wide and as tall as its content. Cancel and a save end the request and
// hide the window; closing it otherwise keeps the request.
class QuickDefineView : public QWidget {
    Q_OBJECT

public:
    explicit QuickDefineView(AppModel& model, QWidget* parent = nullptr);

    // None while the model holds no request.
    QuickDefineForm* form() const { return m_form; }
    // Shown while there is no form.
    QLabel& hint() const { return *m_hint; }

    static constexpr int contentWidth = 420;
    static QString hintText();

private:
    void showRequest();

    AppModel& m_model;
    QVBoxLayout* m_layout = nullptr;
    QLabel* m_hint = nullptr;
    QuickDefineForm* m_form = nullptr;
};

} // namespace tavrin
