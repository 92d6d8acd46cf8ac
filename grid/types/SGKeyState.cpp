/*
 * Holds an optional function that replaces the application's keyboard modifiers; Modifiers() reads
 * through it when set.
 */
#include "grid/types/SGKeyState.h"

#include <QGuiApplication>

namespace sgkeys {

namespace {
ModifierSource g_source = nullptr;
}

void SetModifierSource(ModifierSource source) { g_source = source; }

Qt::KeyboardModifiers Modifiers() {
  return g_source ? g_source() : QGuiApplication::keyboardModifiers();
}

}  // namespace sgkeys
