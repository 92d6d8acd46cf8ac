/*
 * Keeps one process-wide theme state (an on/off switch, a style index and a table of parts built
 * on demand) and draws grid parts through the current QStyle. Each public drawing call first
 * passes Drawable, which needs the switch on, a QApplication with a style, an active painter and a
 * table entry for kind | state. Only then does it turn the part's state bits into QStyle flags and
 * hand an option to the style. The table is filled from kRows, in the current style's column, when
 * a key it lacks is looked up. CleanUp empties it and SetThemeStyle rebuilds it; entries set with
 * SetPartEntry outlast later fills until either of those runs.
 */
#include "grid/theme/SGXPThemes.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>
#include <map>
#include <memory>
#include <optional>

namespace {

// Shared by every static member through State(). parts maps kind | state to its entry. An empty
// optional marks a key that was looked up and found in no row, so that key does not set off
// BuildTable again.
struct ThemeState {
  bool use_themes = false;
  // 0 picks the first column of kRows; any other value picks the second.
  int style = 0;
  std::map<int, std::optional<SGXPThemes::PartEntry>> parts;
};

// A function-local static, so the state exists from the first call on and is the same object for
// every caller.
ThemeState& State() {
  static ThemeState state;
  return state;
}

// key is a kind or-ed with a state bit; the 0 fields belong to style 0 and the 1 fields to any
// other style.
struct Row {
  int key;
  const char* name0;
  int part0, state0;
  const char* name1;
  int part1, state1;
};

// The parts of both styles: style 0 first, style 1 second.
const Row kRows[] = {
    {0x11, "TAB", 1, 1, "LISTVIEW", 1, 1},
    {0x12, "TAB", 1, 3, "LISTVIEW", 1, 3},
    {0x14, "TAB", 1, 2, "LISTVIEW", 1, 2},
    {0x18, "TAB", 1, 4, "LISTVIEW", 1, 4},
    {0x16, "TAB", 1, 5, "LISTVIEW", 1, 5},
    {0x21, "TASKBAR", 3, 0, "EXPLORERBAR", 5, 0},
    {0x22, "TASKBAR", 7, 0, "EXPLORERBAR", 9, 0},
    {0x41, "TASKBAR", 4, 0, "EXPLORERBAR", 1, 0},
    {0x42, "TASKBAR", 8, 0, "EXPLORERBAR", 9, 0},
    {0x81, "WINDOW", 11, 0, "EXPLORERBAR", 5, 0},
    {0x101, "COMBOBOX", 1, 0, "EXPLORERBAR", 4, 1},
    {0x102, "COMBOBOX", 1, 0, "EXPLORERBAR", 4, 2},
    {0x104, "COMBOBOX", 1, 0, "EXPLORERBAR", 4, 3},
    {0x106, "COMBOBOX", 1, 0, "EXPLORERBAR", 4, 3},
    {0x201, "BUTTON", 3, 1, "BUTTON", 3, 1},
    {0x202, "BUTTON", 3, 2, "BUTTON", 3, 2},
    {0x204, "BUTTON", 3, 3, "BUTTON", 3, 3},
    {0x208, "BUTTON", 3, 4, "BUTTON", 3, 4},
    {0x401, "BUTTON", 3, 5, "BUTTON", 3, 5},
    {0x402, "BUTTON", 3, 6, "BUTTON", 3, 6},
    {0x404, "BUTTON", 3, 7, "BUTTON", 3, 7},
    {0x408, "BUTTON", 3, 8, "BUTTON", 3, 8},
    {0x801, "BUTTON", 3, 9, "BUTTON", 3, 9},
    {0x802, "BUTTON", 3, 10, "BUTTON", 3, 10},
    {0x804, "BUTTON", 3, 11, "BUTTON", 3, 11},
    {0x808, "BUTTON", 3, 12, "BUTTON", 3, 12},
    {0x1001, "BUTTON", 2, 1, "BUTTON", 2, 1},
    {0x1002, "BUTTON", 2, 2, "BUTTON", 2, 2},
    {0x1004, "BUTTON", 2, 3, "BUTTON", 2, 3},
    {0x2001, "BUTTON", 2, 5, "BUTTON", 2, 5},
    {0x2002, "BUTTON", 2, 6, "BUTTON", 2, 6},
    {0x2004, "BUTTON", 2, 7, "BUTTON", 2, 7},
    {0x4001, "BUTTON", 2, 5, "BUTTON", 2, 5},
    {0x4002, "BUTTON", 2, 6, "BUTTON", 2, 6},
    {0x4004, "BUTTON", 2, 7, "BUTTON", 2, 7},
    {0x8001, "BUTTON", 1, 1, "BUTTON", 1, 1},
    {0x8002, "BUTTON", 1, 2, "BUTTON", 1, 2},
    {0x8004, "BUTTON", 1, 5, "BUTTON", 1, 5},
    {0x8010, "BUTTON", 1, 3, "BUTTON", 1, 3},
    {0x10001, "SPIN", 1, 1, "SCROLLBAR", 1, 1},
    {0x10002, "SPIN", 1, 2, "SCROLLBAR", 1, 2},
    {0x10004, "SPIN", 1, 2, "SCROLLBAR", 1, 2},
    {0x10010, "SPIN", 1, 3, "SCROLLBAR", 1, 3},
    {0x20001, "SPIN", 2, 1, "SCROLLBAR", 1, 5},
    {0x20002, "SPIN", 2, 2, "SCROLLBAR", 1, 6},
    {0x20004, "SPIN", 2, 2, "SCROLLBAR", 1, 6},
    {0x20010, "SPIN", 2, 3, "SCROLLBAR", 1, 7},
    {0x40001, "PROGRESS", 3, 0, "EXPLORERBAR", 12, 0},
    {0x40002, "PROGRESS", 3, 0, "EXPLORERBAR", 12, 0},
    {0x40004, "PROGRESS", 3, 0, "EXPLORERBAR", 12, 0},
    {0x40006, "PROGRESS", 3, 0, "EXPLORERBAR", 12, 0},
    {0x80001, "PROGRESS", 1, 1, "EXPLORERBAR", 1, 0},
    {0x80002, "PROGRESS", 1, 1, "EXPLORERBAR", 1, 0},
    {0x80004, "PROGRESS", 1, 1, "EXPLORERBAR", 1, 0},
    {0x80006, "PROGRESS", 1, 1, "EXPLORERBAR", 1, 0},
};

// Adds the parts of the current style that the table lacks.
void BuildTable() {
  ThemeState& state = State();
  for (const Row& row : kRows) {
    // operator[] inserts an empty optional for a missing key. A slot that is already filled, from
    // an earlier build or from SetPartEntry, is kept as it is.
    auto& slot = state.parts[row.key];
    if (slot) continue;
    SGXPThemes::PartEntry entry;
    entry.class_name = QString::fromLatin1(state.style == 0 ? row.name0 : row.name1);
    entry.part = state.style == 0 ? row.part0 : row.part1;
    entry.state = state.style == 0 ? row.state0 : row.state1;
    slot = entry;
  }
}

// A style set on the window itself is used, so parts match that widget; without a window the
// application style is used.
QStyle* StyleOf(QWidget* window) {
  if (window) return window->style();
  return QApplication::style();
}

// The Qt style state a state bit of a part stands for: 0x2 hot or current, 0x4 pressed or
// selected, 0x8 and 0x10 disabled.
QStyle::State QtState(int state) {
  // Starts enabled and adds flags bit by bit. Example: state 6 (selected and current) gives
  // Enabled, MouseOver, HasFocus, Sunken and Selected; state 0x10 only clears Enabled, leaving no
  // flag at all.
  QStyle::State result = QStyle::State_Enabled;
  if (state & 0x2) result |= QStyle::State_MouseOver | QStyle::State_HasFocus;
  if (state & 0x4) result |= QStyle::State_Sunken | QStyle::State_Selected;
  if (state & 0x18) result &= ~QStyle::State_Enabled;
  return result;
}

// Draws one part with the Qt style; false when the kind is none it can draw.
bool DrawPart(QWidget* window, QPainter* dc, int kind, int state, const QRect& rect) {
  QStyle* style = StyleOf(window);
  if (!style) return false;
  // initFrom takes palette, font, direction and state from the window; rect and state are
  // overwritten right after with the part's own values.
  QStyleOption option;
  if (window) option.initFrom(window);
  option.rect = rect;
  option.state = QtState(state);
  if (!window) option.palette = QApplication::palette();
  switch (kind) {
    case 0x10: {
      QStyleOptionViewItem item;
      // Assigning through the base reference copies only the common QStyleOption fields, so the
      // subclass fields keep their defaults; the later cases do the same.
      static_cast<QStyleOption&>(item) = option;
      style->drawPrimitive(QStyle::PE_PanelItemViewItem, &item, dc, window);
      return true;
    }
    case 0x20:
    case 0x40:
    case 0x80: {
      QStyleOptionHeader header;
      static_cast<QStyleOption&>(header) = option;
      // 0x40, the row-heading column, is drawn as a vertical header; 0x20 and 0x80 are drawn
      // horizontal.
      header.orientation = kind == 0x40 ? Qt::Vertical : Qt::Horizontal;
      style->drawControl(QStyle::CE_HeaderSection, &header, dc, window);
      return true;
    }
    case 0x100: {
      QStyleOptionButton button;
      static_cast<QStyleOption&>(button) = option;
      style->drawPrimitive(QStyle::PE_PanelButtonCommand, &button, dc, window);
      // The down arrow is drawn into the same rectangle as the button face.
      style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &button, dc, window);
      return true;
    }
    case 0x200:
    case 0x400:
    case 0x800: {
      QStyleOptionButton box;
      static_cast<QStyleOption&>(box) = option;
      // 0x200 unchecked, 0x400 checked, 0x800 mixed, added to the flags from QtState.
      box.state |= kind == 0x200   ? QStyle::State_Off
                   : kind == 0x400 ? QStyle::State_On
                                   : QStyle::State_NoChange;
      style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, dc, window);
      return true;
    }
    case 0x1000:
    case 0x2000:
    case 0x4000: {
      QStyleOptionButton radio;
      static_cast<QStyleOption&>(radio) = option;
      // 0x1000 draws the button off; 0x2000 and 0x4000 both draw it on.
      radio.state |= kind == 0x1000 ? QStyle::State_Off : QStyle::State_On;
      style->drawPrimitive(QStyle::PE_IndicatorRadioButton, &radio, dc, window);
      return true;
    }
    case 0x8000: {
      QStyleOptionButton button;
      static_cast<QStyleOption&>(button) = option;
      // Sunken only while the state has bit 0x4 (pressed or selected); otherwise the button is
      // drawn raised.
      if (!(state & 0x4)) button.state |= QStyle::State_Raised;
      style->drawControl(QStyle::CE_PushButtonBevel, &button, dc, window);
      return true;
    }
    case 0x10000:
    case 0x20000: {
      // Spin arrows need no subclass fields, so the plain option is passed.
      style->drawPrimitive(
          kind == 0x10000 ? QStyle::PE_IndicatorSpinUp : QStyle::PE_IndicatorSpinDown, &option, dc,
          window);
      return true;
    }
    case 0x40000:
    case 0x80000: {
      QStyleOptionProgressBar bar;
      static_cast<QStyleOption&>(bar) = option;
      bar.minimum = 0;
      bar.maximum = 100;
      // 0x40000 is drawn as contents at 100 of 100, a full chunk; 0x80000 is drawn as the groove
      // at 0.
      bar.progress = kind == 0x40000 ? 100 : 0;
      style->drawControl(
          kind == 0x40000 ? QStyle::CE_ProgressBarContents : QStyle::CE_ProgressBarGroove, &bar, dc,
          window);
      return true;
    }
    // Any other kind answers false, and the caller then draws the plain way.
    default:
      return false;
  }
}

// A part can be drawn when the switch is on, the table has it and the painter can paint.
const SGXPThemes::PartEntry* Drawable(QPainter* dc, int kind, int state) {
  // The table lookup comes last because it may build the table; the earlier checks avoid that
  // build when nothing could be drawn anyway.
  if (!SGXPThemes::UseThemes()) return nullptr;
  if (!dc || !dc->isActive()) return nullptr;
  return SGXPThemes::LookUpPart(kind, state);
}

}  // namespace

void SGXPThemes::SetUseThemesSwitch(bool on) { State().use_themes = on; }

bool SGXPThemes::UseThemesSwitch() { return State().use_themes; }

bool SGXPThemes::UseThemes() {
  // Requires a QApplication, not just a QCoreApplication, before its style is asked for; && stops
  // at the first false.
  return State().use_themes && qobject_cast<QApplication*>(QCoreApplication::instance()) &&
         QApplication::style() != nullptr;
}

const SGXPThemes::PartEntry* SGXPThemes::LookUpPart(int kind, int state) {
  ThemeState& theme = State();
  // Example: kind 0x10 with state 6 gives key 0x16, a row of kRows. Kind 0x8000 with state 6 gives
  // 0x8006, which no row has, so the answer is null.
  const int key = kind | state;
  // Only a missing key sets off a build. After it the key exists, filled or empty, so each unknown
  // key costs at most one build.
  if (theme.parts.find(key) == theme.parts.end()) BuildTable();
  // A key that no style defines stays in the table as an empty entry.
  auto& slot = theme.parts[key];
  return slot ? &*slot : nullptr;
}

bool SGXPThemes::DrawBackground(QWidget* window, QPainter* dc, int kind, int state,
                                const QRect& rect, const QRect* clip) {
  if (!Drawable(dc, kind, state)) return false;
  // save and restore keep the clip, and any painter change made by the style, out of the caller's
  // later drawing.
  dc->save();
  // IntersectClip narrows whatever clip the painter already has instead of replacing it.
  if (clip) dc->setClipRect(*clip, Qt::IntersectClip);
  const bool drawn = DrawPart(window, dc, kind, state, rect);
  dc->restore();
  return drawn;
}

bool SGXPThemes::DrawEdge(QWidget* window, QPainter* dc, int kind, int state, const QRect& rect,
                          int borderStyle, int edgeFlags, QRect* content) {
  Q_UNUSED(edgeFlags);
  if (!Drawable(dc, kind, state)) return false;
  QStyle* style = StyleOf(window);
  QStyleOptionFrame frame;
  if (window) frame.initFrom(window);
  if (!window) frame.palette = QApplication::palette();
  frame.rect = rect;
  // The frame line is one pixel wide, which is why content is inset by 1 on each side below.
  frame.lineWidth = 1;
  frame.state =
      QtState(state) | ((borderStyle & 0x2000) ? QStyle::State_Raised : QStyle::State_Sunken);
  style->drawPrimitive(QStyle::PE_Frame, &frame, dc, window);
  // Example: rect (0,0, 100x20) gives content (1,1, 98x18).
  if (content) *content = rect.adjusted(1, 1, -1, -1);
  return true;
}

bool SGXPThemes::DrawText(QWidget* window, QPainter* dc, int kind, int state, const QString& text,
                          int flags, const QRect& rect) {
  if (!Drawable(dc, kind, state)) return false;
  QStyle* style = StyleOf(window);
  const QPalette palette = window ? window->palette() : QApplication::palette();
  // Drawn enabled unless the state has bit 0x8 or 0x10, as in QtState, using the palette's Text
  // role.
  style->drawItemText(dc, rect, flags, palette, !(state & 0x18), text, QPalette::Text);
  return true;
}

int SGXPThemes::StateFromFlags(bool selected, bool current) {
  // The values are the bits QtState reads: 2 current, 4 selected, 6 both; 1 has none of those
  // bits.
  if (selected && current) return 6;
  if (selected) return 4;
  if (current) return 2;
  return 1;
}

// Entries from SetPartEntry are dropped as well; the next lookup of a key rebuilds from kRows.
void SGXPThemes::CleanUp() { State().parts.clear(); }

void SGXPThemes::SetThemeStyle(int style) {
  State().style = style;
  // Cleared first because BuildTable keeps filled slots; without this the old style's entries
  // would stay.
  CleanUp();
  BuildTable();
}

int SGXPThemes::ThemeStyle() { return State().style; }

void SGXPThemes::SetPartEntry(int kind, int state, const QString& className, int part,
                              int stateNo) {
  // Overwrites any entry for the key; later builds keep it because its slot is filled.
  State().parts[kind | state] = PartEntry{className, part, stateNo};
}
