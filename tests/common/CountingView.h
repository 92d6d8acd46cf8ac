// A view that only counts what the document asks of it: redraws now and redraws later.
#pragma once

#include "model/document/DocView.h"

namespace testsupport {

class CountingView : public IDocView {
 public:
  void OnUpdate(long) override { ++updates; }
  void PostUpdate() override { ++posted; }
  void ClearSelection() override {}
  void RemoveFromSelection(CPertWork*) override {}
  void SelectWork(CPertWork*, bool, bool) override {}
  int updates = 0;
  int posted = 0;
};

}  // namespace testsupport
