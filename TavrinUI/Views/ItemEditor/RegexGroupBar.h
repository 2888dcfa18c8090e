#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>

class QHBoxLayout;
class QPushButton;
class QScrollArea;

namespace tavrin {

// A row of buttons, one per named group of the rule, that insert the
// group's reference ("{{name}}") into the expansion.
class RegexGroupBar : public QWidget {
    Q_OBJECT

public:
    explicit RegexGroupBar(std::function<void(const QString& text)> insert, QWidget* parent = nullptr);

    void setNames(const QStringList& names);
    const QStringList& names() const { return m_names; }
    void setButtonsDisabled(bool disabled);
    QList<QPushButton*> buttons() const;

private:
    std::function<void(const QString&)> m_insert;
    QStringList m_names;
    QScrollArea* m_scroll;
    QWidget* m_row;
    QHBoxLayout* m_rowLayout;
};

} // namespace tavrin
