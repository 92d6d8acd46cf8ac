// The model's message boxes as windows: the icon and buttons of the type flags, and the answer
// of the button pressed as the model counts answers.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "base/WinTypes.h"
#include "views/dialogs/WidgetPrompt.h"

// Each case opens a box with the given type flags, checks the icon and buttons it shows, then
// presses one button and expects the model's answer for it; an icon flag alone still brings a
// single OK.
TEST(WidgetPrompt, MessageBoxFlagsAndAnswers) {
  const struct {
    unsigned type;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton pressed;
    // What MessageBoxWithCaption must return once `pressed` is clicked.
    int answer;
  } cases[] = {
      {win::MB_OK, QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok, win::IDOK},
      {win::MB_OKCANCEL | win::MB_ICONWARNING, QMessageBox::Warning,
       QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel, win::IDCANCEL},
      {win::MB_YESNO | win::MB_ICONQUESTION, QMessageBox::Question,
       QMessageBox::Yes | QMessageBox::No, QMessageBox::No, win::IDNO},
      {win::MB_YESNOCANCEL | win::MB_ICONINFORMATION, QMessageBox::Information,
       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes, win::IDYES},
      {win::MB_ICONERROR, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok, win::IDOK},
  };
  CWidgetPrompt prompt;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    bool seen = false;
    // The callback runs when the event loop next turns, which here is while the box waits for a
    // button.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) {
        ADD_FAILURE() << "no message box";
        QApplication::closeAllWindows();  // never leave the test waiting
        return;
      }
      // Set so the test fails when the callback found no box or never ran.
      seen = true;
      EXPECT_EQ(box->text(), QString::fromUtf8("文字"));
      EXPECT_EQ(box->windowTitle(), "Caption");
      EXPECT_EQ(box->icon(), c.icon);
      EXPECT_EQ(box->standardButtons(), c.buttons);
      // The click closes the box, ending the wait so MessageBoxWithCaption can return its answer.
      box->button(c.pressed)->click();
    });
    EXPECT_EQ(prompt.MessageBoxWithCaption(QString::fromUtf8("文字"), "Caption", c.type), c.answer);
    EXPECT_TRUE(seen);
  }
}
