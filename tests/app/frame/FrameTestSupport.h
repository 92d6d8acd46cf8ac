// A main frame for the tests: a fixed clock inside the accepted range, a recording opener, a
// settable tool id and a temporary data folder.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "app/config/Profile.h"
#include "app/frame/MainFrame.h"

namespace testsupport {

struct FrameHarness {
  QTemporaryDir folder;
  QTemporaryDir profileFolder;
  CProfile profile{profileFolder.filePath(QStringLiteral("profile.ini"))};
  std::vector<QByteArray> opened;
  int tool = 1;
  int clipboardReleases = 0;
  QDateTime now{QDate(2026, 5, 4), QTime(10, 0)};

  CMainFrame::Services Services() {
    CMainFrame::Services s;
    s.clock = [this] { return now; };
    s.openAddress = [this](const QByteArray& address) { opened.push_back(address); };
    s.currentTool = [this] { return tool; };
    s.releaseClipboardDocument = [this] { ++clipboardReleases; };
    s.dataFolder = [this] { return folder.path(); };
    s.profile = &profile;
    return s;
  }

  std::unique_ptr<CMainFrame> MakeFrame() {
    auto frame = std::make_unique<CMainFrame>(Services());
    if (!frame->Create()) return nullptr;
    return frame;
  }
};

}  // namespace testsupport
