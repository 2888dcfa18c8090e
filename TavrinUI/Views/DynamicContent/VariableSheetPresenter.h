#pragma once

#include "TavrinUI/Views/DynamicContent/VariableRequest.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace tavrin {

class VariableSheet;

// Shows the variable sheet, window-modal, while a widget's variable request
// is set: one sheet per request, a new request replacing a sheet still
// open. However a sheet closes, `closed` is told its request's id.
class VariableSheetPresenter : public QObject {
    Q_OBJECT

public:
    using Make = std::function<VariableSheet*(const VariableRequest&, QWidget& parent)>;
    using Closed = std::function<void(const QUuid&)>;

    VariableSheetPresenter(QWidget& owner, Make make, Closed closed);

    VariableSheet* sheet() const { return m_sheet; }
    // Opens, replaces or closes the sheet as the request now is.
    void follow(const std::optional<VariableRequest>& request);

private:
    QWidget& m_owner;
    Make m_make;
    Closed m_closed;
    QPointer<VariableSheet> m_sheet;
};

} // namespace tavrin
