// What the program sets up for the texts of a plan while the plan is read from its file, ahead
// of its first paint: the fonts and colours its paint draws most of its texts in, with the
// characters of those texts, and the hook the reading calls once they are known.
#pragma once

#include <QString>
#include <vector>

#include "base/WinTypes.h"

class CPertDoc;

namespace planlooks {

// A font and colour the plan's paint draws texts in, with the characters of those texts beyond
// Basic Latin, each once (a few hundred at most).
struct TextLook {
  LOGFONTW font;
  COLORREF colour;
  QString characters;
};

// The looks of most texts of a first paint of the plan: the works' names (in their fonts and
// colours), the title, the notes box, the project's forecast box and the node numbers, about in
// the order of what a first paint would wait for most.
std::vector<TextLook> TextLooks(const CPertDoc& doc);

// Called on the reading thread as a plan is read from its file, once its settings, colours,
// names, title and notes are read and before its network is scheduled and laid out: the
// program's band threads set up the fonts of the plan's texts meanwhile (null: nothing is
// called). The hook must not keep the document: it goes on being read.
using ReadHook = void (*)(const CPertDoc& doc);
void SetReadHook(ReadHook hook);
// Calls the hook set, if any.
void PlanRead(const CPertDoc& doc);

}  // namespace planlooks
