// The keyboard modifiers the grid's own cell types read while they handle a click or a key (Ctrl
// and Down open a drop list; Shift or Ctrl with a multiple selection leave a click to the
// selection). They come from the application unless a source is set, so tests can hold keys
// down without a window system.
#pragma once

#include <Qt>

namespace sgkeys {

using ModifierSource = Qt::KeyboardModifiers (*)();

// A null source goes back to the application's own modifiers.
void SetModifierSource(ModifierSource source);
Qt::KeyboardModifiers Modifiers();

// The key codes the cell area hands to the cell types are Qt's.
inline bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace sgkeys
