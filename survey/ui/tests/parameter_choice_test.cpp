/*
 * Tests the parameter chooser: its modal dialog lists the given names starting on the first, and
 * the call returns the index left selected when the window is closed.
 */
#include "survey/ui/parameter_choice.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace pelvanor::survey {
namespace {

TEST(ParameterChoice, OffersTheNamesAndGivesTheOneSelected) {
  // Queued before the modal call so it runs inside the dialog's own event loop.
  QTimer::singleShot(0, [] {
    auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Parameters");
    EXPECT_EQ(window->size(), QSize(200, 150));
    auto* list = window->findChild<QComboBox*>("ComboBox1");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentIndex(), 0);
    list->setCurrentIndex(1);
    window->close();
  });
  EXPECT_EQ(ChooseParameter({"Vs", "rho"}), 1);
}

}  // namespace
}  // namespace pelvanor::survey
