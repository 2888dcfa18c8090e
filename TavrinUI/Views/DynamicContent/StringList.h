#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>

class QLineEdit;
class QVBoxLayout;

namespace tavrin {

// An editable list of texts: one field per item with a button that removes
// it, and an entry field under them whose text Return appends. Items are
// known by their position; every edit hands the whole list over.
class StringList : public QWidget {
    Q_OBJECT

public:
    using Change = std::function<void(const QStringList&)>;

    StringList(QStringList items, const QString& prompt, Change onChange, QWidget* parent = nullptr);

    const QStringList& items() const { return m_items; }
    // A list from outside; rows are made again only when it differs.
    void setItems(const QStringList& items);

    // What Return in the entry field does: an empty entry adds nothing.
    void add();
    void edit(qsizetype index, const QString& text);
    void remove(qsizetype index);

    QLineEdit* entryField() const { return m_entry; }
    QList<QLineEdit*> itemFields() const;
    QList<QWidget*> removeButtons() const;

private:
    void rebuild();
    void changed();

    QStringList m_items;
    Change m_onChange;
    QVBoxLayout* m_rows;
    QLineEdit* m_entry;
};

} // namespace tavrin
