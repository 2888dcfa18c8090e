#pragma once

#include "TavrinUI/Views/ItemEditor/ChipTextView.h"
#include "TavrinUI/Views/ItemEditor/ExpansionEditorProxy.h"

#include <QPushButton>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace tavrin::test {

// An expansion editor with an owner that records what it hears: each chip
// titled after its piece's name ("cursor" for the marker), prefixed by
// `titlePrefix` so a test can restyle them.
struct ChipEditing : ::testing::Test {
    QStringList changes;
    QList<std::pair<ExpansionPiece, QRectF>> clicks;
    QList<qreal> heights;
    int endings = 0;
    QString titlePrefix;
    ExpansionEditorProxy proxy;
    // Before the view, which leaves it when the view goes first.
    std::unique_ptr<QWidget> window;
    QPushButton* other = nullptr;
    std::unique_ptr<ChipTextView> view;

    ExpansionEditor description(const QString& text, bool isShortForm = false);
    void open(const QString& text, bool isShortForm = false);
    // The editor in an active window, followed by a button `other`.
    void openInWindow(const QString& text);

    // The document as runs: "text:Dear ", "chip:{{name}}"; a block break as "break:\r\n".
    QStringList runs() const;
    // The titles of the chips in document order.
    QStringList chipTitles() const;
    int caret() const;
    void placeCaret(int position, int anchor = -1);
};

} // namespace tavrin::test
