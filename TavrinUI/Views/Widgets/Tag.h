#pragma once

#include <QString>
#include <QWidget>

namespace tavrin {

// The small label beside a field's title that says where its value is
// stored: a `yaml` tag names the key the field writes into Espanso's files,
// a `sidecar` tag marks a value only Tavrin keeps in its notes. A tag always
// takes its whole size: a long text widens it, it is never cut.
class Tag : public QWidget {
    Q_OBJECT

public:
    enum class Kind { yaml, sidecar };

    Tag(QString text, Kind kind, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    Kind kind() const { return m_kind; }

    // What a screen reader says: "Written to YAML: trigger", "Kept by the app: sidecar".
    static QString spokenText(const QString& text, Kind kind);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont textFont() const;

    const QString m_text;
    const Kind m_kind;
};

} // namespace tavrin
