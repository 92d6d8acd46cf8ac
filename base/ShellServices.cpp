#include "base/ShellServices.h"

#include <QByteArray>

#include "base/WinTypes.h"

namespace {

class QuietPrompt final : public IUserPrompt {
 public:
  int MessageBox(const QString&, unsigned type) override {
    switch (type & 0xF) {
      case win::MB_YESNO:
      case win::MB_YESNOCANCEL:
        return win::IDYES;
      default:
        return win::IDOK;
    }
  }
  QString AskSaveFileName(const QString&) override { return {}; }
  bool IsMainWindowVisible() const override { return false; }
  // Nobody can answer: a protected document is not opened.
  PasswordAccess AskPassword(int, const PasswordCheck&) override {
    return PasswordAccess::kRefused;
  }
};

class QuietStatus final : public IStatusText {
 public:
  void SetStatusPaneText(int, const QString&) override {}
};

QuietPrompt g_quietPrompt;
QuietStatus g_quietStatus;
IUserPrompt* g_prompt = nullptr;
IStatusText* g_status = nullptr;

}  // namespace

namespace ShellServices {

IUserPrompt& Prompt() { return g_prompt ? *g_prompt : g_quietPrompt; }
IStatusText& Status() { return g_status ? *g_status : g_quietStatus; }
void SetPrompt(IUserPrompt* prompt) { g_prompt = prompt; }
void SetStatus(IStatusText* status) { g_status = status; }

}  // namespace ShellServices

void LogUsageEvent(const QByteArray& action, const QByteArray& options) {
  // The hook only takes its two texts and lets them go.
  Q_UNUSED(action);
  Q_UNUSED(options);
}
