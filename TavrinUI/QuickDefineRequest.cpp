/*
 * Each call to make draws a fresh id, so two requests for the same text stay distinct.
 */
#include "TavrinUI/QuickDefineRequest.h"

#include <QHashFunctions>

namespace tavrin {

QuickDefineRequest QuickDefineRequest::make(Source source, QString text)
{
    return {QUuid::createUuid(), source, std::move(text)};
}

QString QuickDefineRequest::title() const
{
    return source == Source::clipboard ? QStringLiteral("New Item from Clipboard")
                                       : QStringLiteral("New Item from Selection");
}

} // namespace tavrin

// Requests that compare equal must agree in these three fields, or their hashes would differ.
size_t std::hash<tavrin::QuickDefineRequest>::operator()(const tavrin::QuickDefineRequest& request) const
{
    return qHashMulti(0, request.id, int(request.source), request.text);
}
