// What a document command shows in the menus and toolbars: whether it can be chosen and whether
// it carries a check mark. The views copy it into their own command user-interface state.
#pragma once

struct CommandState {
  bool enabled = false;
  bool checked = false;
  friend bool operator==(const CommandState&, const CommandState&) = default;
};
