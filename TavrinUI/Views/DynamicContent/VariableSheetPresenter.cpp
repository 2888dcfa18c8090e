/*
 * Keeps at most one sheet tracked in m_sheet. Each finished sheet reports its request's id through
 * m_closed, whether it was replaced or the user closed it.
 */
#include "TavrinUI/Views/DynamicContent/VariableSheetPresenter.h"

#include "TavrinUI/Views/DynamicContent/VariableSheet.h"

namespace tavrin {

VariableSheetPresenter::VariableSheetPresenter(QWidget& owner, Make make, Closed closed)
    : QObject(&owner)
    , m_owner(owner)
    , m_make(std::move(make))
    , m_closed(std::move(closed))
{
}

void VariableSheetPresenter::follow(const std::optional<VariableRequest>& request)
{
    if (m_sheet && (!request || m_sheet->request().id != request->id)) {
        VariableSheet* old = m_sheet;
        // reject() emits finished before it returns, so m_closed runs inside it. With m_sheet
        // already empty, a follow() called from there can't reject the old sheet twice.
        m_sheet = nullptr;
        old->reject();
    }
    if (!request || m_sheet)
        return;

    VariableSheet* sheet = m_make(*request, m_owner);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(sheet, &QDialog::finished, this, [this, sheet, id = request->id] {
        // A replaced sheet must not clear the pointer to its successor.
        if (m_sheet == sheet)
            m_sheet = nullptr;
        m_closed(id);
    });
    m_sheet = sheet;
    sheet->setWindowFlags(Qt::Sheet | Qt::Dialog);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->open();
}

} // namespace tavrin
