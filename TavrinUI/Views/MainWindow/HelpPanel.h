#pragma once

#include "TavrinUI/ProjectAddresses.h"

#include <QFrame>
#include <QList>
#include <QPointer>

namespace tavrin {

class HelpChoice;
class Workspace;

// The small panel under the main window's Help button: "How can we help?",
// one card for each help destination the project has an address for, and a
// note that the pages open in the browser. Choosing a card opens its page
// and closes the panel. It closes too when the user clicks outside it or
// presses Escape; a click on the button it hangs from only closes it.
class HelpPanel : public QFrame {
    Q_OBJECT

public:
    HelpPanel(ProjectAddresses addresses, Workspace& workspace, QWidget* parent = nullptr);

    // "Each choice opens in your browser.", and when the forms are on GitHub
    // that they need an account there.
    static QString footerText(const ProjectAddresses& addresses);

    // Shows the panel below the widget, its left edge on the widget's.
    void showBelow(QWidget& anchor);
    const QList<HelpChoice*>& choices() const { return m_choices; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    Workspace& m_workspace;
    QList<HelpChoice*> m_choices;
    QPointer<QWidget> m_anchor;
};

} // namespace tavrin
