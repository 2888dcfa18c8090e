#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace tavrin {

class AppModel;

// "Try It": runs the open rule over a sample text the way Espanso reads
// typing, and shows what was typed, what the groups caught and what would
// come out. The sample is the model's, kept per item.
class RegexTester : public QWidget {
    Q_OBJECT

public:
    explicit RegexTester(AppModel& model, QWidget* parent = nullptr);

    QLineEdit* sampleField() const { return m_sample; }
    // The outcome's lines as shown, top to bottom (the grid row by row,
    // name and value joined by ": "); empty when there is none.
    QStringList outcomeTexts() const;
    // The outcome's first line, none when there is no outcome.
    class Note* statusNote() const;

private:
    void showSample();
    void refreshOutcome();

    AppModel& m_model;
    QLineEdit* m_sample;
    QVBoxLayout* m_outcomeLayout;
    QWidget* m_outcome = nullptr;
};

} // namespace tavrin
