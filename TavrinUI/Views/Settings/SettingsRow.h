#pragma once

#include <QWidget>
#include <optional>

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;

namespace tavrin {

class ChangedDot;

// One labelled row of a Settings card: the changed dot, the title over an
// optional note that wraps, and at the row's end its controls; optionally a
// separator under it that starts below the title.
class SettingsRow : public QWidget {
    Q_OBJECT

public:
    explicit SettingsRow(const QString& title, QWidget* parent = nullptr);

    // Controls go here, left to right, at the row's end.
    QHBoxLayout* trailing() const { return m_trailing; }

    void setNote(const std::optional<QString>& note);
    void setChanged(bool changed);
    void setShowsDivider(bool shows);

    QLabel* title() const { return m_title; }
    // Hidden while the row has no note.
    QLabel* note() const { return m_note; }
    ChangedDot* dot() const { return m_dot; }
    bool showsDivider() const;

    // A borderless button drawn as a link, such as "Reset".
    static QPushButton* makeLinkButton(const QString& text);

private:
    ChangedDot* m_dot;
    QLabel* m_title;
    QLabel* m_note;
    QHBoxLayout* m_trailing;
    QFrame* m_divider;
};

} // namespace tavrin
