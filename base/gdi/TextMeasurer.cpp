#include "base/gdi/TextMeasurer.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <mutex>

#include "base/gdi/FontUtil.h"
#include "base/gdi/KeptTable.h"
#include "base/gdi/TextDrawing.h"

namespace {

const QtTextMeasurer& QtMeasurer() {
  static const QtTextMeasurer measurer;
  return measurer;
}

const ITextMeasurer* g_installed = nullptr;

// Changed with every measurer installed and every Forget; starts at 1.
std::atomic<unsigned> g_generation{1};

void NextGeneration() {
  unsigned next = g_generation.load() + 1;
  if (next == 0) next = 1;
  g_generation.store(next);
}

struct TextKey {
  LOGFONTW font;
  QString text;
  friend bool operator==(const TextKey& a, const TextKey& b) {
    return a.font == b.font && a.text == b.text;
  }
};

size_t qHash(const TextKey& key, size_t seed = 0) {
  return qHashMulti(seed, qHashBits(&key.font, sizeof(LOGFONTW)), key.text);
}

// The remembered sizes and font numbers of one thread (the layout measures on the GUI thread),
// with the generation they belong to. Bounded: a plan with more distinct texts or fonts starts
// over (font numbers start over with a new generation). The bound holds the names, foreign names
// and durations of a plan of 100,000 works and more, so that its paint finds every size its
// layout measured (about a hundred bytes a text, the texts themselves shared with the works).
struct SizeCache {
  unsigned generation = 0;
  gdi::KeptTable<TextKey, SIZE> sizes;
  QHash<QByteArray, unsigned> font_numbers;  // by the bytes of the font record
  LOGFONTW last_font{};                      // the font asked for last, and its number
  unsigned last_number = 0;
  bool has_last = false;
  std::uint64_t asked = 0;  // the calls of Measure on this thread
};
constexpr qsizetype kMaxRemembered = 1 << 19;
constexpr size_t kMaxFonts = 1 << 12;

// The cache of the current generation.
SizeCache& Cache() {
  thread_local SizeCache cache;
  const unsigned generation = g_generation.load();
  if (cache.generation != generation) {
    cache.sizes.Clear();
    cache.font_numbers.clear();
    cache.has_last = false;
    cache.generation = generation;
  }
  return cache;
}

// The sizes measured by any thread, for the threads that measure the same texts after it (the
// bands of a large diagram are painted by several at once, and the layout measured its texts
// before), with the generation they belong to.
struct SharedSizes {
  std::mutex mutex;
  unsigned generation = 0;
  QHash<TextKey, SIZE> sizes;
};

SharedSizes& AllSizes() {
  static SharedSizes shared;
  return shared;
}

// The height of a line of the font made from the record, as QFontMetricsF gives it, kept by the
// calling thread for the last few records it measured in the generation: the metrics take a lock
// that every thread measuring or laying out a text takes.
std::int32_t LineHeightOf(const LOGFONTW& font, const QFont& made) {
  struct Kept {
    LOGFONTW font;
    unsigned generation;
    std::int32_t height;
  };
  constexpr size_t kKept = 4;
  thread_local std::array<Kept, kKept> kept{};
  thread_local size_t count = 0;
  thread_local size_t next = 0;
  const unsigned generation = TextMeasure::Generation();
  for (size_t i = 0; i < count; ++i)
    if (kept[i].generation == generation && kept[i].font == font) return kept[i].height;
  const auto height = static_cast<std::int32_t>(std::ceil(QFontMetricsF(made).height()));
  kept[next] = Kept{font, generation, height};
  next = (next + 1) % kKept;
  count = std::min(count + 1, kKept);
  return height;
}

}  // namespace

bool QtTextMeasurer::Measure(const LOGFONTW& font, const QString& text, SIZE& size) const {
  size = SIZE{};
  // Fonts cannot be measured before the GUI application exists.
  if (!QGuiApplication::instance()) return false;
  const QFont made = QFontFromLogFont(font);
  // A text about to be drawn is measured from the shape its drawing keeps (shaped once).
  qreal advance = 0;
  if (!gdi::KeptOneLineAdvance(made, text, advance))
    advance = QFontMetricsF(made).horizontalAdvance(text);
  size.cx = static_cast<std::int32_t>(std::ceil(advance));
  size.cy = LineHeightOf(font, made);
  return true;
}

bool FixedTextMeasurer::Measure(const LOGFONTW&, const QString& text, SIZE& size) const {
  int units = 0;
  for (const QChar c : text) units += c.unicode() > 0xFF ? 2 : 1;
  size.cx = units * char_width;
  size.cy = height;
  return true;
}

namespace TextMeasure {

const ITextMeasurer& Current() { return g_installed ? *g_installed : QtMeasurer(); }

void Install(const ITextMeasurer* measurer) {
  g_installed = measurer;
  NextGeneration();
}

namespace {

// Looks the text up in the calling thread's table (counted as asked; emptied first when full):
// answers whether it was there, and then `size` holds it.
bool KeptOnThisThread(SizeCache& cache, const TextKey& key, size_t hash, SIZE& size) {
  ++cache.asked;
  if (cache.sizes.size() >= kMaxRemembered) cache.sizes.Clear();
  const SIZE* kept = cache.sizes.Find(key, hash);
  if (kept) size = *kept;
  return kept != nullptr;
}

}  // namespace

bool Measure(const LOGFONTW& font, const QString& text, SIZE& size) {
  SizeCache& cache = Cache();
  const TextKey key{font, text};
  const size_t hash = qHash(key);
  if (KeptOnThisThread(cache, key, hash, size)) return true;
  SharedSizes& all = AllSizes();
  {
    const std::lock_guard<std::mutex> lock(all.mutex);
    const auto it = all.sizes.constFind(key);
    if (all.generation == cache.generation && it != all.sizes.cend()) {
      size = it.value();
      cache.sizes.Entry(key, hash) = size;
      return true;
    }
  }
  if (!Current().Measure(font, text, size)) return false;
  {
    const std::lock_guard<std::mutex> lock(all.mutex);
    if (all.generation != cache.generation || all.sizes.size() >= kMaxRemembered) {
      all.sizes.clear();
      all.generation = cache.generation;
    }
    all.sizes.insert(key, size);
  }
  cache.sizes.Entry(key, hash) = size;
  return true;
}

bool MeasureOnThisThread(const LOGFONTW& font, const QString& text, SIZE& size) {
  SizeCache& cache = Cache();
  const TextKey key{font, text};
  const size_t hash = qHash(key);
  if (KeptOnThisThread(cache, key, hash, size)) return true;
  if (!Current().Measure(font, text, size)) return false;
  cache.sizes.Entry(key, hash) = size;
  return true;
}

std::uint64_t AskedOnThisThread() { return Cache().asked; }

unsigned Generation() { return g_generation.load(); }

unsigned FontKey(const LOGFONTW& font) {
  SizeCache* cache = &Cache();
  if (cache->has_last && cache->last_font == font) return cache->last_number;
  const char* bytes = reinterpret_cast<const char*>(&font);
  const auto it = cache->font_numbers.constFind(QByteArray::fromRawData(bytes, sizeof(LOGFONTW)));
  unsigned number = 0;
  if (it != cache->font_numbers.cend()) {
    number = it.value();
  } else {
    if (static_cast<size_t>(cache->font_numbers.size()) >= kMaxFonts) {
      // Numbers given out so far lose their meaning with the generation.
      NextGeneration();
      cache = &Cache();
    }
    number = static_cast<unsigned>(cache->font_numbers.size());
    cache->font_numbers.insert(QByteArray(bytes, sizeof(LOGFONTW)), number);
  }
  cache->last_font = font;
  cache->last_number = number;
  cache->has_last = true;
  return number;
}

FontHint HintFor(const LOGFONTW& font) {
  FontHint hint;
  hint.key = FontKey(font);
  hint.generation = Generation();  // after the key, which may move it
  hint.font = &font;
  return hint;
}

void Forget() {
  NextGeneration();
  gdi::DropSharedTexts();
}

Scoped::Scoped(const ITextMeasurer* measurer) : previous_(g_installed) { Install(measurer); }

Scoped::~Scoped() { Install(previous_); }

}  // namespace TextMeasure
