// A host for the automation objects without an application: the plans it opens are kept in a
// list, saved and closed as the application would, and the main window is a flag.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <functional>
#include <memory>
#include <vector>

#include "automation/AutomationHost.h"
#include "common/TestSupport.h"
#include "model/document/PertDoc.h"
#include "model/formats/FormatTable.h"

namespace testsupport {

class ExportHostFake : public IAutomationHost {
 public:
  CPertDoc* OpenDocument(const QString& path) override {
    // Bus calls reach the plans on the program's own thread.
    EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
    ++opens;
    const QString full = QFileInfo(path).absoluteFilePath();
    for (const auto& doc : docs)
      if (doc->GetPathName() == full) return doc.get();
    std::unique_ptr<CPertDoc> doc = formats::OpenPlanFile(path);
    if (!doc) return nullptr;
    docs.push_back(std::move(doc));
    return docs.back().get();
  }
  bool ShowDocument(CPertDoc&) override {
    main_visible = true;
    return true;
  }
  bool SaveDocument(CPertDoc& doc, const QString& path) override {
    ++saves;
    if (fail_saves) return false;
    return path.isEmpty() ? doc.DoFileSave() : doc.DoSave(path);
  }
  void CloseDocument(CPertDoc& doc) override {
    std::erase_if(docs, [&](const auto& open) { return open.get() == &doc; });
  }
  std::vector<CPertDoc*> Documents() const override {
    std::vector<CPertDoc*> open;
    for (const auto& doc : docs) open.push_back(doc.get());
    return open;
  }
  bool IsMainWindowVisible() const override { return main_visible; }
  void WhenMainWindowCloses(std::function<void()> closed) override {
    if (!main_visible) return closed();
    waiting.push_back(std::move(closed));
  }
  // The user closes the main window.
  void CloseMainWindow() {
    main_visible = false;
    for (auto& closed : std::exchange(waiting, {})) closed();
  }

  std::vector<std::unique_ptr<CPertDoc>> docs;
  std::vector<std::function<void()>> waiting;
  bool main_visible = false;
  bool fail_saves = false;
  int opens = 0;
  int saves = 0;
};

}  // namespace testsupport
