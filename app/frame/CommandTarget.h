// Command routing of the frames: a command travels from the active document window (its active
// view first, then the window itself) to the main frame and then to the application, and the
// first target with a handler runs it. The same route decides whether a menu item or a button
// is enabled and checked: a command nobody handles is disabled.
#pragma once

#include <functional>
#include <map>

#include "model/document/CommandState.h"

class CCommandTarget {
 public:
  virtual ~CCommandTarget() = default;
  // Runs the command; false when this target has no handler for it.
  virtual bool OnCommand(int id) = 0;
  // Fills the state when this target handles the command (a handler without an update rule
  // leaves it enabled and unchecked); false when the command is not this target's.
  virtual bool OnUpdateCommand(int id, CommandState& state) = 0;
};

// A target's table of handlers, by command id.
class CCommandMap : public CCommandTarget {
 public:
  using Handler = std::function<void(int id)>;
  using Update = std::function<CommandState(int id)>;

  // Handles one id, or every id of [first, last].
  void On(int id, Handler handler, Update update = {}) { OnRange(id, id, handler, update); }
  void OnRange(int first, int last, const Handler& handler, const Update& update = {});

  bool OnCommand(int id) override;
  bool OnUpdateCommand(int id, CommandState& state) override;
  bool Handles(int id) const { return m_entries.count(id) != 0; }

 private:
  struct Entry {
    Handler handler;
    Update update;
  };
  std::map<int, Entry> m_entries;
};
