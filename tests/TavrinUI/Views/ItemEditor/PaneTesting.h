#pragma once

#include "TavrinUI/Views/ItemEditor/DetailView.h"
#include "TavrinUI/Views/ItemEditor/ItemForm.h"
#include "tests/TavrinUI/EditingFixture.h"

#include <QApplication>
#include <QSignalSpy>
#include <QLineEdit>
#include <QTest>
#include <memory>

namespace tavrin::test {

// A model that has loaded a config folder on disk, and the detail pane on
// it, shown in an active window so that focus moves are seen.
struct PaneTest : EditingTest {
    std::unique_ptr<DetailView> pane;

    void open()
    {
        load();
        pane = std::make_unique<DetailView>(*model);
        pane->resize(420, 760);
        pane->show();
        QApplication::setActiveWindow(pane.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(pane.get()));
    }

    ItemForm& form() const { return *pane->form(); }

    // Types into a line edit as a user would: the field gets the focus and
    // the text replaces what it held.
    static void type(QLineEdit& field, const QString& text)
    {
        field.setFocus(Qt::TabFocusReason);
        field.selectAll();
        QTest::keyClicks(&field, text);
    }

    // A button's shortcut presses it the way a click does, shown for a
    // moment before it acts.
    static void letTheButtonClick() { QTest::qWait(250); }

    void TearDown() override
    {
        pane.reset();
        EditingTest::TearDown();
    }
};

} // namespace tavrin::test
