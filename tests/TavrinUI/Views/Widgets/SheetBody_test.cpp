/*
 * Drives real key presses through a dialog too short for its fields and checks where the focus
 * lands and what the viewport then shows. Both tests build the same sheet, which must be the
 * active window before any focus is set or read. One walks forward through the fields and round
 * again, the other enters them backwards from the button.
 */
#include "TavrinUI/Views/Widgets/SheetBody.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace tavrin;

namespace {

// A sheet held shorter than its fields, with a button below them.
struct ShortSheet {
    QDialog sheet;
    // Created without a parent; adding them to the sheet's layout hands them to the dialog, which
    // deletes them with itself.
    SheetBody* body = new SheetBody({20, 20, 20, 20}, 10);
    QList<QLineEdit*> fields;
    QPushButton* done = new QPushButton(QStringLiteral("Done"));

    ShortSheet()
    {
        auto* layout = new QVBoxLayout(&sheet);
        layout->addWidget(body);
        layout->addWidget(done);
        for (int index = 0; index < 20; ++index) {
            fields.append(new QLineEdit);
            body->column()->addWidget(fields.last());
        }
        sheet.resize(300, 200);
        sheet.show();
        sheet.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&sheet));
    }

    // True only when the whole field lies within the viewport, so one cut off at an edge counts as
    // out of sight.
    bool inSight(const QWidget* field) const
    {
        const QRect shown(field->mapTo(body->viewport(), QPoint()), field->size());
        return body->viewport()->rect().contains(shown);
    }
};

TEST(SheetBody, TabGoesFromFieldToFieldScrollingEachIntoSightAndNeverStopsOnTheBody)
{
    ShortSheet short_;
    ASSERT_GT(short_.body->verticalScrollBar()->maximum(), 0) << "the fields must not fit";

    short_.fields.first()->setFocus();
    for (int index = 1; index < short_.fields.size(); ++index) {
        // The key goes to whatever holds the focus, so a stop on the body would fail the next
        // assertion.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), short_.fields[index]);
        EXPECT_TRUE(short_.inSight(short_.fields[index])) << "field " << index;
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), short_.done);
    // From the button, Tab wraps round to the first field, scrolled back up.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), short_.fields.first());
    EXPECT_TRUE(short_.inSight(short_.fields.first()));
    EXPECT_EQ(short_.body->verticalScrollBar()->value(), 0);
}

TEST(SheetBody, AFieldFocusedFromBelowComesIntoSight)
{
    ShortSheet short_;
    short_.done->setFocus();
    QTest::keyClick(short_.done, Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), short_.fields.last());
    EXPECT_TRUE(short_.inSight(short_.fields.last()));
    // The last field lies below the fold, so showing it must have moved the bar off 0.
    EXPECT_GT(short_.body->verticalScrollBar()->value(), 0);
}

} // namespace
