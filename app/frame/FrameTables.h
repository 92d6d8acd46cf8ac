// The main frame's fixed tables: the menu bar, the four toolbars, the keyboard accelerators,
// the status panes and the names of the edit tools. Texts are UTF-8.
#pragma once

#include <span>

namespace frame {

// One line of the menu table: a command (id > 0), a separator (kSeparator), the start of a menu
// or submenu (kMenu, with its title) or its end (kEnd).
inline constexpr int kSeparator = 0;
inline constexpr int kMenu = -1;
inline constexpr int kEnd = -2;

struct MenuLine {
  int id;
  const char* label;
};

// One toolbar button: its command and short label; id 0 is a separator.
struct ToolButton {
  int id;
  const char* label;
};

// One accelerator: a key sequence in Qt's portable text form and its command.
struct Accelerator {
  const char* keys;
  int id;
};

std::span<const MenuLine> MenuBarTable();

std::span<const ToolButton> MainToolbarButtons();    // toolbar 261
std::span<const ToolButton> FormatToolbarButtons();  // toolbar 257; the combo goes at index 6
std::span<const ToolButton> EditToolbarButtons();    // toolbar 256
std::span<const ToolButton> BarToolbarButtons();     // toolbar 258
inline constexpr int kFormComboPosition = 6;

std::span<const Accelerator> AcceleratorTable();

// A command of the menus or toolbars that this version has no dialog or function for: it stays
// disabled and says so in the status bar.
struct UnavailableCommand {
  int id;
  bool dialog;  // the command would open a dialog; otherwise it would act at once
};
std::span<const UnavailableCommand> UnavailableCommands();

// The eight diagram forms as the form combo lists them.
std::span<const char* const> DiagramFormNames();

// Status panes 1-6: their ids and first texts (pane 0 is the message line).
struct StatusPane {
  int id;
  const char* text;
};
std::span<const StatusPane> StatusPanes();

// The "long\nshort" name of an edit tool by its id (the annotation state, 13, is named by its
// insert command), or null for an id without a tool.
const char* ToolName(int toolId);

}  // namespace frame
