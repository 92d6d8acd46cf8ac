// libpdfdraw.so.2 as a program without Qt uses it: loaded by path in a process that runs no Qt
// application, its pages written through its device-context functions and read back with
// pdftotext -bbox, which places each word on the page in points.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

namespace {

using ErrorProc = void (*)(std::uint32_t, const char*, void*);

// The library's functions this test calls, looked up by name as an outside program does.
struct Library {
  void* handle = nullptr;
  void* (*CreateContext)(ErrorProc, void*) = nullptr;
  int (*FreeContext)(void*) = nullptr;
  int (*CreateFileDocumentW)(void*, const wchar_t*) = nullptr;
  void* (*AddPage)(void*, int, int, int, int, int) = nullptr;
  int (*FinishPage)(void*, void*) = nullptr;
  void (*Close)(void*) = nullptr;
  int (*DCGetDeviceCaps)(void*, int) = nullptr;
  int (*DCSetFontW)(void*, const wchar_t*, double, int, int, int) = nullptr;
  int (*DCTextOutW)(void*, int, int, const wchar_t*, int) = nullptr;

  template <typename F>
  void Find(F& f, const char* name) {
    f = reinterpret_cast<F>(dlsym(handle, name));
    ASSERT_NE(f, nullptr) << name;
  }
  void Load() {
    handle = dlopen(NODRIX_PDFDRAW_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    Find(CreateContext, "pdfdraw_CreateContext");
    Find(FreeContext, "pdfdraw_FreeContext");
    Find(CreateFileDocumentW, "pdfdraw_CreateFileDocumentW");
    Find(AddPage, "pdfdraw_AddPage");
    Find(FinishPage, "pdfdraw_FinishPage");
    Find(Close, "pdfdraw_Close");
    Find(DCGetDeviceCaps, "pdfdraw_DCGetDeviceCaps");
    Find(DCSetFontW, "pdfdraw_DCSetFontW");
    Find(DCTextOutW, "pdfdraw_DCTextOutW");
  }
};

struct Word {
  double x_min, y_min, x_max, y_max;
  std::string text;
};

// The words pdftotext finds on the PDF's pages, with their boxes in points.
std::vector<Word> WordsOf(const std::string& pdf, bool* missing) {
  std::vector<Word> words;
  FILE* pipe = popen(("pdftotext -bbox '" + pdf + "' - 2>/dev/null").c_str(), "r");
  std::string out;
  if (pipe) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    *missing = pclose(pipe) != 0;
  } else {
    *missing = true;
  }
  static const std::regex kWord(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  for (auto it = std::sregex_iterator(out.begin(), out.end(), kWord); it != std::sregex_iterator();
       ++it)
    words.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]),
                     std::stod((*it)[4]), (*it)[5]});
  return words;
}

std::vector<std::string> g_errors;

void RecordError(std::uint32_t code, const char* message, void*) {
  g_errors.push_back(std::to_string(code) + ": " + (message ? message : ""));
}

// An A4 page of 794 x 1123 pixels: 96 pixels to the inch, 4/3 pixels to the point.
constexpr int kPageWidthPixels = 794;
constexpr int kPageHeightPixels = 1123;
constexpr double kPointsPerPixel = 72.0 / 96.0;

// A text drawn on the page: its size (0: the page's default font), in pixels or in points.
struct TextCase {
  const wchar_t* face;
  double size;
  bool in_pixels;
  const wchar_t* text;
  const char* utf8;
  int characters;
  double points;  // the size on paper; 0 for the default font
};

const TextCase kCases[] = {
    {nullptr, 0, false, L"默认字体", "默认字体", 4, 0},
    {L"Noto Sans CJK SC", 24, false, L"施工准备", "施工准备", 4, 24},
    {L"Noto Serif CJK SC", 10, false, L"桥面铺装工程", "桥面铺装工程", 6, 10},
    {L"Noto Sans CJK SC", 48, true, L"大日一人", "大日一人", 4, 36},
};

TEST(PdfDrawCaller, TextsAreTheirSizeOnPaperWithoutAQtApplicationInTheProcess) {
  Library lib;
  ASSERT_NO_FATAL_FAILURE(lib.Load());
  char folder[] = "/tmp/pdfdraw-caller-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  // Twice: the library ends the application it made with its last context, and makes another
  // for the next.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    g_errors.clear();
    const std::string path = std::string(folder) + "/page" + std::to_string(round) + ".pdf";
    void* context = lib.CreateContext(RecordError, nullptr);
    ASSERT_NE(context, nullptr);
    const std::wstring wide(path.begin(), path.end());
    ASSERT_TRUE(lib.CreateFileDocumentW(context, wide.c_str()));
    void* dc = lib.AddPage(context, 210, 297, kPageWidthPixels, kPageHeightPixels, 0);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(lib.DCGetDeviceCaps(dc, 88), 96);
    EXPECT_EQ(lib.DCGetDeviceCaps(dc, 90), 96);
    EXPECT_EQ(lib.DCGetDeviceCaps(dc, 8), kPageWidthPixels);
    EXPECT_EQ(lib.DCGetDeviceCaps(dc, 10), kPageHeightPixels);
    int top = 100;
    for (const TextCase& c : kCases) {
      if (c.size > 0) {
        ASSERT_TRUE(lib.DCSetFontW(dc, c.face, c.size, c.in_pixels, 400, 0));
      }
      ASSERT_TRUE(lib.DCTextOutW(dc, 100, top, c.text, -1));
      top += 150;
    }
    EXPECT_TRUE(lib.FinishPage(context, dc));
    lib.Close(context);
    EXPECT_TRUE(lib.FreeContext(context));
    EXPECT_TRUE(g_errors.empty()) << g_errors.front();

    bool missing = false;
    const std::vector<Word> words = WordsOf(path, &missing);
    ASSERT_FALSE(missing) << "pdftotext (poppler-utils) is needed to read the page back";
    ASSERT_EQ(words.size(), std::size(kCases));
    top = 100;
    for (size_t i = 0; i < std::size(kCases); ++i) {
      const TextCase& c = kCases[i];
      const Word& w = words[i];
      SCOPED_TRACE(c.utf8);
      EXPECT_EQ(w.text, c.utf8);
      // Chinese characters are an em wide: the word is as wide as its size times its length.
      const double em = (w.x_max - w.x_min) / c.characters;
      // A size in points is drawn in whole pixels of the page, as on a screen.
      if (c.points > 0) {
        EXPECT_NEAR(em, c.points, 0.5 * kPointsPerPixel + 0.01);
      } else {
        EXPECT_TRUE(em > 6 && em < 16) << "default font of " << em << " points";
      }
      EXPECT_NEAR(w.x_min, 100 * kPointsPerPixel, 0.5);
      // The line's top at the pixel row it was drawn at (the word's box is the face's ascent and
      // descent, from the line's top).
      EXPECT_NEAR(w.y_min, top * kPointsPerPixel, 0.25 * em);
      top += 150;
    }
  }
  std::system((std::string("rm -rf '") + folder + "'").c_str());
}

}  // namespace
