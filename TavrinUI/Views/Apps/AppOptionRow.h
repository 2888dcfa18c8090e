#pragma once

#include "ConfigStore/ConfigValue.h"

#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;

namespace tavrin {

// One engine option of an application's config: the key, a picker for the
// backend or a field for the others, "set here" when the file writes the
// key, and the problem of the last commit. An empty field leaves the key
// out, so the default file's value (shown grey) applies.
class AppOptionRow : public QWidget {
    Q_OBJECT

public:
    // Writes the key; none removes it.
    using Change = std::function<void(const std::optional<ConfigValue>&)>;

    AppOptionRow(QString path, QString key, std::optional<QString> value, std::optional<QString> inherited, Change change,
                 QWidget* parent = nullptr);

    // The application's file, relative to the config folder.
    const QString& path() const { return m_path; }
    const QString& key() const { return m_key; }
    const std::optional<QString>& value() const { return m_value; }
    const std::optional<QString>& inherited() const { return m_inherited; }
    // The text typed into the field.
    QString text() const;
    void setText(const QString& text);
    const std::optional<QString>& problem() const { return m_problem; }

    // What Return does: an empty field removes the key, the backend and the
    // paste shortcut take any text, the other keys a whole number of zero
    // or more, lowered to the highest the Settings window allows for the
    // key; anything else shows "Enter a whole number." and writes nothing.
    void commit();
    // The highest number the option catalogue allows for the key.
    static qint64 highestValue(const QString& key);

    // The backend's choices: "Inherited" (with the default file's backend),
    // "Auto", "Clipboard", "Inject", and the file's own value when it is
    // none of them. Espanso reads the backend in any letter case.
    QComboBox* picker() const { return m_picker; }
    QLineEdit* field() const { return m_field; }
    QLabel* problemLabel() const { return m_problemLabel; }

private:
    QWidget* makePicker();
    QWidget* makeField();
    void showProblem();

    const QString m_path;
    const QString m_key;
    const std::optional<QString> m_value;
    const std::optional<QString> m_inherited;
    const Change m_change;
    std::optional<QString> m_problem;
    QComboBox* m_picker = nullptr;
    QLineEdit* m_field = nullptr;
    QLabel* m_problemLabel = nullptr;
};

} // namespace tavrin
