/*
 * Connects variable requests to the presenter that shows their sheets: it is told of every change
 * of the request, builds a sheet through the first callback and reports a finished one by id
 * through the second.
 */
#include "TavrinUI/Views/ItemEditor/ExpansionSection.h"

#include "TavrinUI/Views/DynamicContent/VariableSheet.h"
#include "TavrinUI/Views/DynamicContent/VariableSheetPresenter.h"

namespace tavrin {

VariableSheet* ExpansionSection::variableSheet() const
{
    return m_variableSheets->sheet();
}

void ExpansionSection::presentVariableSheets()
{
    m_variableSheets = new VariableSheetPresenter(
        *this,
        [this](const VariableRequest& request, QWidget& parent) {
            VariableSheet::Remove remove;
            // Only a variable that already exists has an original name, so a new one gets no
            // remove callback.
            if (request.originalName)
                remove = [this, request] { removeVariable(request); };
            return new VariableSheet(
                m_model, request, takenVariableNames(),
                [this, request](const SnippetVariable& variable) { return saveVariable(variable, request); },
                std::move(remove), &parent);
        },
        [this](const QUuid& id) {
            // A request set in the meantime has another id and is left alone.
            if (m_variableRequest && m_variableRequest->id == id)
                setVariableRequest(std::nullopt);
        });
    connect(this, &ExpansionSection::variableRequestChanged, m_variableSheets,
            [this] { m_variableSheets->follow(m_variableRequest); });
}

} // namespace tavrin
