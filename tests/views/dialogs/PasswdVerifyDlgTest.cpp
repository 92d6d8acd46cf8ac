// The password dialog of a protected document: its texts, the 16-character edit, a refused
// entry that leaves it open for another try after a growing wait, and the check that runs on a
// worker thread while the dialog waits.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <functional>
#include <vector>

#include "common/ModalSupport.h"
#include "model/ModelTexts.h"
#include "views/ViewTexts.h"
#include "views/dialogs/PasswdVerifyDlg.h"

namespace {

// A check that answers from a table of entries and records what it was given.
struct TableCheck {
  std::vector<QString> seen;
  PasswordAccess operator()(const QString& typed) {
    seen.push_back(typed);
    if (typed == "edit") return PasswordAccess::kEditing;
    if (typed == "look") return PasswordAccess::kReadOnly;
    return PasswordAccess::kRefused;
  }
};

PasswordCheck TableCheckOf(TableCheck& table) {
  return PasswordCheck{std::ref(table), {}};
}

// Lets the event loop run until the dialog's check has answered (or half a minute has passed).
void WaitForPasswordCheck(const CPasswdVerifyDlg& dialog) {
  const QDeadlineTimer deadline(30000);
  while (dialog.IsChecking() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_FALSE(dialog.IsChecking());
}

void Type(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
  }
}

}  // namespace

using testsupport::OnModal;

TEST(PasswdVerifyDlg, TextsAndTheSixteenCharacterEdit) {
  CPasswdVerifyDlg dialog(
      PasswordCheck{[](const QString&) { return PasswordAccess::kRefused; }, {}});
  EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(kPasswordPromptText));
  EXPECT_EQ(dialog.OkButton()->text(), QString::fromUtf8(kOkButtonText));
  EXPECT_EQ(dialog.CancelButton()->text(), QString::fromUtf8(kCancelButtonText));
  EXPECT_TRUE(dialog.OkButton()->isDefault());
  const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
  ASSERT_EQ(labels.size(), 1);
  EXPECT_EQ(labels[0]->text(), QString::fromUtf8(kPasswordLabel));
  EXPECT_EQ(dialog.PasswordEdit()->echoMode(), QLineEdit::Password);

  dialog.show();
  Type(dialog.PasswordEdit(), "abcdefghijklmnopQ");  // a 17th character is not taken
  EXPECT_EQ(dialog.PasswordEdit()->text(), "abcdefghijklmnop");
}

TEST(PasswdVerifyDlg, ARefusedEntryLeavesTheDialogOpen) {
  TableCheck check;
  CPasswdVerifyDlg dialog(TableCheckOf(check));
  dialog.retry_delay_unit_ms = 0;
  dialog.show();
  dialog.PasswordEdit()->setText("nope");
  dialog.OkButton()->click();
  WaitForPasswordCheck(dialog);
  QCoreApplication::processEvents();  // the wait of no time ends
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(dialog.PasswordEdit()->selectedText(), "nope");  // ready to be typed over

  dialog.PasswordEdit()->setText("look");
  dialog.OkButton()->click();
  WaitForPasswordCheck(dialog);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(dialog.read_only);
  EXPECT_EQ(dialog.access, PasswordAccess::kReadOnly);
  EXPECT_EQ(check.seen, (std::vector<QString>{"nope", "look"}));
}

TEST(PasswdVerifyDlg, RunAnswersWhatTheEntryOpens) {
  const struct {
    QStringList entries;  // typed in turn; an empty list cancels
    PasswordAccess access;
  } cases[] = {
      {{"edit"}, PasswordAccess::kEditing},
      {{"x", "look"}, PasswordAccess::kReadOnly},
      {{}, PasswordAccess::kRefused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entries.join(",").toStdString());
    TableCheck check;
    CPasswdVerifyDlg dialog(TableCheckOf(check));
    dialog.retry_delay_unit_ms = 0;
    QStringList entries = c.entries;
    std::function<void(QWidget*)> step = [&](QWidget*) {
      if (dialog.IsChecking() || !dialog.OkButton()->isEnabled()) {
        // The last entry is still being checked, or the wait runs: look again unless its answer
        // closed the dialog.
        QTimer::singleShot(1, &dialog, [&] {
          if (dialog.isVisible()) step(&dialog);
        });
        return;
      }
      if (entries.isEmpty()) {
        dialog.CancelButton()->click();
        return;
      }
      dialog.PasswordEdit()->setText(entries.takeFirst());
      dialog.OkButton()->click();
      step(&dialog);
    };
    OnModal(step);
    EXPECT_EQ(dialog.Run(), c.access);
    EXPECT_EQ(static_cast<int>(check.seen.size()), static_cast<int>(c.entries.size()));
  }
}

// The check runs on another thread: the dialog keeps painting and answering while it waits, with
// its controls disabled and Cancel and Escape ignored until the answer is in.
TEST(PasswdVerifyDlg, TheCheckRunsOffTheGuiThread) {
  std::atomic<bool> released{false};
  std::atomic<bool> sameThread{true};
  QThread* const gui = QThread::currentThread();
  PasswordCheck check;
  check.evaluate = [&](const QString& typed) {
    sameThread = QThread::currentThread() == gui;
    // Held until the GUI thread, running its event loop meanwhile, lets it go.
    const QDeadlineTimer deadline(30000);
    while (!released && !deadline.hasExpired()) QThread::msleep(1);
    return typed == "edit" ? PasswordAccess::kEditing : PasswordAccess::kRefused;
  };
  std::vector<PasswordAccess> reported;
  check.report = [&](PasswordAccess answer) { reported.push_back(answer); };
  CPasswdVerifyDlg dialog(check);
  dialog.show();
  dialog.PasswordEdit()->setText("edit");
  dialog.OkButton()->click();
  ASSERT_TRUE(dialog.IsChecking());
  QCoreApplication::processEvents();
  EXPECT_FALSE(dialog.OkButton()->isEnabled());
  EXPECT_FALSE(dialog.CancelButton()->isEnabled());
  EXPECT_FALSE(dialog.PasswordEdit()->isEnabled());
  dialog.reject();
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&dialog, &escape);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(reported.empty());

  released = true;
  WaitForPasswordCheck(dialog);
  EXPECT_FALSE(sameThread);
  EXPECT_EQ(reported, std::vector<PasswordAccess>{PasswordAccess::kEditing});
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// Each wrong entry makes the next wait longer; while it runs, OK and Enter take nothing, Cancel
// still closes the dialog.
TEST(PasswdVerifyDlg, WrongEntriesWaitLongerEachTime) {
  const struct {
    int wrong;
    int ms;
  } waits[] = {{0, 0}, {1, 1000}, {2, 2000}, {3, 4000}, {5, 16000}, {6, 30000}, {40, 30000}};
  for (const auto& w : waits)
    EXPECT_EQ(CPasswdVerifyDlg::RetryDelayMs(w.wrong, 1000), w.ms) << w.wrong;

  // The waits chosen in the dialog, with a short unit.
  TableCheck check;
  CPasswdVerifyDlg dialog(TableCheckOf(check));
  dialog.retry_delay_unit_ms = 1;
  dialog.show();
  for (int expected : {1, 2, 4}) {
    const QDeadlineTimer deadline(30000);
    while (!dialog.OkButton()->isEnabled() && !deadline.hasExpired())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    dialog.PasswordEdit()->setText("nope");
    dialog.OkButton()->click();
    WaitForPasswordCheck(dialog);
    EXPECT_EQ(dialog.LastRetryDelayMs(), expected);
  }

  // A long wait: nothing is taken until it ends.
  TableCheck slow;
  CPasswdVerifyDlg waiting(TableCheckOf(slow));
  waiting.retry_delay_unit_ms = 600000;
  waiting.show();
  waiting.PasswordEdit()->setText("nope");
  waiting.OkButton()->click();
  WaitForPasswordCheck(waiting);
  EXPECT_FALSE(waiting.OkButton()->isEnabled());
  waiting.PasswordEdit()->setText("edit");
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(waiting.PasswordEdit(), &enter);
  waiting.OkButton()->click();
  WaitForPasswordCheck(waiting);
  EXPECT_EQ(slow.seen, std::vector<QString>{"nope"});
  EXPECT_TRUE(waiting.isVisible());
  waiting.CancelButton()->click();
  EXPECT_FALSE(waiting.isVisible());
}
