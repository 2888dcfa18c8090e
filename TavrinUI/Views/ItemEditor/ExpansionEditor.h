#pragma once

#include "SnippetModel/ExpansionPiece.h"
#include "TavrinUI/Views/ItemEditor/ChipStyle.h"

#include <QRectF>
#include <QString>
#include <functional>

namespace tavrin {

class ExpansionEditorProxy;

// What the owner of an expansion editor wants it to show, handed to
// ChipTextView::apply at every update: the text, a few flags, how each chip
// looks and the callbacks. The callbacks of the latest description are the
// ones called.
struct ExpansionEditor {
    QString text;
    // Only in a short form does "[[city]]" become a field chip.
    bool isShortForm = false;
    bool isMonospaced = false;
    bool isEditable = true;
    // Derived by the owner from everything that changes how chips look: a
    // new value rebuilds every chip.
    int signature = 0;
    std::function<ChipStyle(const ExpansionPiece&)> style;
    // The owner's handle for inserting at the caret; the owner keeps it.
    ExpansionEditorProxy* proxy = nullptr;
    // The whole text, chips written back as their source, after every edit.
    std::function<void(const QString&)> onChange;
    // A chip was clicked: its piece and its rectangle from the editor's top left.
    std::function<void(const ExpansionPiece&, const QRectF&)> onChipClick;
    // The editor lost the keyboard focus.
    std::function<void()> onEndEditing;
    // The height the content needs, when it changed by more than half a pixel.
    std::function<void(qreal)> onHeightChange;
};

} // namespace tavrin
