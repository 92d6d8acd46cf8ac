// The road of a protected document's password on the desktop: the document's check runs in the
// password dialog the desktop prompt opens, and its read-only message comes in a message box of
// the same prompt.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "app/DesktopPrompt.h"
#include "base/PasswordHash.h"
#include "common/ModalSupport.h"
#include "model/ModelTexts.h"
#include "model/settings/PertProjectInfo.h"
#include "views/dialogs/PasswdVerifyDlg.h"

using testsupport::OnModal;

TEST(DesktopPromptPassword, ProtectedDocumentOpensReadOnlyThroughTheDialog) {
  CPertProjectInfo info;
  info.read_password_hash = password_hash::Make("r", 2);
  info.write_password_hash = password_hash::Make("w", 2);
  CDesktopPrompt prompt;
  ShellServices::SetPrompt(&prompt);
  QStringList messages;
  int maxLength = 0;
  // The answer's message comes once the check, on its worker thread, is done.
  std::function<void(QWidget*)> closeMessage = [&](QWidget* box) {
    auto* message = qobject_cast<QMessageBox*>(box);
    if (!message) {
      OnModal(closeMessage);
      return;
    }
    messages << message->text();
    box->close();
  };
  OnModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<CPasswdVerifyDlg*>(modal);
    if (!dialog) {
      ADD_FAILURE() << "not the password dialog";
      modal->close();
      return;
    }
    maxLength = dialog->PasswordEdit()->maxLength();
    dialog->PasswordEdit()->setText("r");
    OnModal(closeMessage);
    dialog->OkButton()->click();
  });
  bool readOnly = false;
  const bool opened = info.VerifyOpeningPassword(readOnly);
  ShellServices::SetPrompt(nullptr);
  EXPECT_TRUE(opened);
  EXPECT_TRUE(readOnly);
  EXPECT_EQ(maxLength, 16);
  EXPECT_EQ(messages, QStringList{QString::fromUtf8(kReadOnlyOpenedText)});
}
