#pragma once

#include "SnippetModel/FormField.h"

#include <QRectF>
#include <QUuid>
#include <optional>

namespace tavrin {

// What the form field editor is asked to show: a new field (no original
// name, no anchor) or one of the form's, under the chip that was clicked.
struct FieldRequest {
    QUuid id = QUuid::createUuid();
    FormField field;
    std::optional<QString> originalName;
    QRectF anchor; // the chip's rectangle in the editor's coordinates

    bool operator==(const FieldRequest&) const = default;
};

} // namespace tavrin
