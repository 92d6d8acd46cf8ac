// The password dialog of a protected document: its texts, the 16-character edit, a refused entry
// that leaves it open for another try, and the road from the document reader through the prompt
// seam to the dialog and back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <vector>

#include "base/PasswordHash.h"
#include "common/JsonTestSupport.h"
#include "model/ModelTexts.h"
#include "model/document/PertDoc.h"
#include "model/settings/PertProjectInfo.h"
#include "views/ViewTexts.h"
#include "views/dialogs/PasswdVerifyDlg.h"
#include "views/dialogs/WidgetPrompt.h"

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

void Type(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
  }
}

// Runs `step` on the modal widget on top once the event loop is running; each step schedules
// the next itself.
void OnModal(std::function<void(QWidget*)> step) {
  QTimer::singleShot(0, [step = std::move(step)] {
    if (QWidget* modal = QApplication::activeModalWidget()) step(modal);
  });
}

}  // namespace

TEST(PasswdVerifyDlg, TextsAndTheSixteenCharacterEdit) {
  CPasswdVerifyDlg dialog([](const QString&) { return PasswordAccess::kRefused; });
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
  CPasswdVerifyDlg dialog(std::ref(check));
  dialog.show();
  dialog.PasswordEdit()->setText("nope");
  dialog.OkButton()->click();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(dialog.PasswordEdit()->selectedText(), "nope");  // ready to be typed over

  dialog.PasswordEdit()->setText("look");
  dialog.OkButton()->click();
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
    CPasswdVerifyDlg dialog(std::ref(check));
    QStringList entries = c.entries;
    std::function<void(QWidget*)> step = [&](QWidget*) {
      if (entries.isEmpty()) {
        dialog.CancelButton()->click();
        return;
      }
      dialog.PasswordEdit()->setText(entries.takeFirst());
      dialog.OkButton()->click();
      if (dialog.isVisible()) OnModal(step);
    };
    OnModal(step);
    EXPECT_EQ(dialog.Run(), c.access);
    EXPECT_EQ(static_cast<int>(check.seen.size()), static_cast<int>(c.entries.size()));
  }
}

TEST(PasswdVerifyDlg, ProtectedDocumentOpensThroughTheWidgetPrompt) {
  // The document's check shows the read-only message in a message box of the same prompt;
  // the test closes it, then the dialog has closed too.
  CPertProjectInfo info;
  info.read_password_hash = password_hash::Make("r", 2);
  info.write_password_hash = password_hash::Make("w", 2);
  CWidgetPrompt prompt;
  ShellServices::SetPrompt(&prompt);
  QStringList messages;
  OnModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<CPasswdVerifyDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    dialog->PasswordEdit()->setText("r");
    OnModal([&](QWidget* box) {
      auto* message = qobject_cast<QMessageBox*>(box);
      ASSERT_NE(message, nullptr);
      messages << message->text();
      message->accept();
    });
    dialog->OkButton()->click();
  });
  bool readOnly = false;
  EXPECT_TRUE(info.VerifyOpeningPassword(readOnly));
  ShellServices::SetPrompt(nullptr);
  EXPECT_TRUE(readOnly);
  EXPECT_EQ(messages, QStringList{QString::fromUtf8(kReadOnlyOpenedText)});
}
