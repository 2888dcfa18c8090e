#pragma once

#include "SnippetModel/EngineStatus.h"
#include "SnippetModel/EngineVersion.h"

#include <QWidget>
#include <optional>

namespace tavrin {

// Espanso's state in the main window's toolbar: a dot and a short label in
// the status colour on a capsule of the same colour, faint, as wide in
// every state. Its tooltip gives Espanso's version when it is known.
class StatusPill : public QWidget {
    Q_OBJECT

public:
    explicit StatusPill(QWidget* parent = nullptr);

    void setStatus(EngineStatus status, std::optional<EngineVersion> version);
    EngineStatus status() const { return m_status; }

    // "Running", "Paused", "Secure Input", "Not running", "Espanso not found".
    static QString label(EngineStatus status);
    // Green, orange, orange, the secondary colour, red.
    static QColor colour(EngineStatus status, const QPalette& palette);
    static QString toolTipFor(EngineStatus status, const std::optional<EngineVersion>& version);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    EngineStatus m_status = EngineStatus::notRunning;
};

} // namespace tavrin
