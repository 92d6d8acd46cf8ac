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
  bool AskPassword(const QString&, int, QString&) override { return false; }
};

class QuietStatus final : public IStatusText {
 public:
  void SetStatusPaneText(int, const QString&) override {}
};

QuietPrompt g_quietPrompt;
QuietStatus g_quietStatus;
IUserPrompt* g_prompt = nullptr;
IUsageListener* g_usage = nullptr;
IStatusText* g_status = nullptr;

}  // namespace

namespace ShellServices {

IUserPrompt& Prompt() { return g_prompt ? *g_prompt : g_quietPrompt; }
IStatusText& Status() { return g_status ? *g_status : g_quietStatus; }
void SetPrompt(IUserPrompt* prompt) { g_prompt = prompt; }
void SetStatus(IStatusText* status) { g_status = status; }
void SetUsageListener(IUsageListener* listener) { g_usage = listener; }

}  // namespace ShellServices

void LogUsageEvent(const QByteArray& action, const QByteArray& options) {
  // The hook takes its two texts and lets them go; nothing is kept or sent.
  if (g_usage) g_usage->OnUsageEvent(action, options);
}
