// Text measurement for the layout. Every width that feeds the diagram layout (work names,
// milestone labels, the ruler caption) is measured through one measurer, so that the layout can
// be computed the same way everywhere and tests can put in a measurer with fixed widths instead
// of the machine's fonts.
//
// Measuring with the machine's fonts costs microseconds a text, and a relayout needs the width of
// every name on the diagram. So the sizes are remembered, keyed by font and text, as long as the
// same measurer stays installed: a measurer must answer the same size for the same font and text.
#pragma once

#include <QString>
#include <cstdint>

#include "base/WinTypes.h"

class ITextMeasurer {
 public:
  virtual ~ITextMeasurer() = default;
  // Width and height of the text on one line in the font, in diagram (logical) units. Answers
  // false, with a zero size, when the font cannot be made. The same font and text always give
  // the same answer.
  virtual bool Measure(const LOGFONTW& font, const QString& text, SIZE& size) const = 0;
};

// Measures with the Qt font of the font record (QFontFromLogFont) on the screen.
class QtTextMeasurer : public ITextMeasurer {
 public:
  bool Measure(const LOGFONTW& font, const QString& text, SIZE& size) const override;
};

// A measurer that ignores the font face: every character is `char_width` wide (a character
// outside Latin-1 counts twice) and the height is `height`. Used by tests and benchmarks.
class FixedTextMeasurer : public ITextMeasurer {
 public:
  explicit FixedTextMeasurer(int charWidth = 6, int height = 12)
      : char_width(charWidth), height(height) {}
  bool Measure(const LOGFONTW& font, const QString& text, SIZE& size) const override;
  const int char_width;
  const int height;
};

namespace TextMeasure {

// The installed measurer (never null: the Qt measurer stands in when none is installed).
const ITextMeasurer& Current();
// Installs a measurer process-wide; null restores the Qt measurer. The caller keeps ownership.
void Install(const ITextMeasurer* measurer);

// The size of the text in the font through the installed measurer, remembered for the next
// call with the same font and text. Answers false, with a zero size, when the font cannot be
// made; such an answer is not remembered.
bool Measure(const LOGFONTW& font, const QString& text, SIZE& size);

// The same as Measure, remembered for this thread only, without looking at or adding to what the
// other threads measured: for a text the calling thread has just shaped to draw it (its measure
// then costs a look-up of that shape), which other threads seldom ask for. The paint of a part of
// a plan not shown before measures thousands of such texts at once on every band's thread.
bool MeasureOnThisThread(const LOGFONTW& font, const QString& text, SIZE& size);

// How many sizes this thread has asked Measure for, remembered or not: for the tests of callers
// that keep sizes of their own and should not ask again.
std::uint64_t AskedOnThisThread();

// The same as Measure, for callers that take a zero size for a font that cannot be made.
inline SIZE Extent(const LOGFONTW& font, const QString& text) {
  SIZE size;
  Measure(font, text, size);
  return size;
}

// A number that changes whenever remembered sizes may no longer hold: another measurer was
// installed, or Forget was called. Sizes kept elsewhere are keyed with it. Never 0.
unsigned Generation();

// A small number naming the font within the current generation: equal fonts get equal numbers,
// so that sizes kept elsewhere can be keyed with it instead of the whole font record.
unsigned FontKey(const LOGFONTW& font);

// The number of one font record taken once for a sweep that asks for it many times: FontKey of
// the same record answers it while the generation stays, as long as nobody changes the record.
struct FontHint {
  const LOGFONTW* font = nullptr;
  unsigned key = 0;
  unsigned generation = 0;
};
FontHint HintFor(const LOGFONTW& font);
// FontKey(font), from the hint when `font` is the hinted record and the generation stayed;
// `generation` is the current one as it stands after the key (FontKey may move it).
inline unsigned FontKey(const LOGFONTW& font, const FontHint& hint, unsigned& generation) {
  generation = Generation();
  if (&font == hint.font && generation == hint.generation) return hint.key;
  const unsigned key = FontKey(font);
  generation = Generation();
  return key;
}

// Drops every remembered size, and what the text drawing keeps of texts with them (a change of
// the machine's fonts or of their substitutions drops what it learnt of glyphs too:
// gdi::ForgetGlyphs).
void Forget();

// Installs a measurer for its lifetime and puts the previous one back at the end.
class Scoped {
 public:
  explicit Scoped(const ITextMeasurer* measurer);
  ~Scoped();
  Scoped(const Scoped&) = delete;
  Scoped& operator=(const Scoped&) = delete;

 private:
  const ITextMeasurer* previous_;
};

}  // namespace TextMeasure
