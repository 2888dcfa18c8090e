#pragma once

#include "TavrinUI/Views/QuickSearch/QuickSearchKeys.h"

#include <QLineEdit>

namespace tavrin {

// The search field of the Quick Search panel: Up and Down move the
// selection, Return inserts, Escape closes; every other key is the field's.
class QuickSearchField : public QLineEdit {
    Q_OBJECT

public:
    explicit QuickSearchField(QWidget* parent = nullptr);

Q_SIGNALS:
    void command(QuickSearchKeys::FieldCommand command);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace tavrin
