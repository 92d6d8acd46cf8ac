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
  // Each pointer stays null until Load finds its symbol. dlsym gives only an untyped address, so
  // the types here must match the calls this test makes.
  void* (*CreateContext)(ErrorProc, void*) = nullptr;
  int (*FreeContext)(void*) = nullptr;
  int (*CreateFileDocumentW)(void*, const wchar_t*) = nullptr;
  void* (*AddPage)(void*, int, int, int, int, int) = nullptr;
  int (*FinishPage)(void*, void*) = nullptr;
  void (*Close)(void*) = nullptr;
  int (*DCGetDeviceCaps)(void*, int) = nullptr;
  int (*DCSetFontW)(void*, const wchar_t*, double, int, int, int) = nullptr;
  int (*DCTextOutW)(void*, int, int, const wchar_t*, int) = nullptr;

  // Converts dlsym's address to the member's own pointer type. An ASSERT inside a void helper ends
  // only that helper, which is why the test wraps Load in ASSERT_NO_FATAL_FAILURE.
  template <typename F>
  void Find(F& f, const char* name) {
    f = reinterpret_cast<F>(dlsym(handle, name));
    ASSERT_NE(f, nullptr) << name;
  }
  void Load() {
    // RTLD_NOW resolves every symbol at load time, so a library with an unresolved dependency
    // fails here rather than at its first call. RTLD_LOCAL keeps the library's symbols out of
    // later lookups.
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

// One <word> element of pdftotext -bbox: its box in points, with y growing down the page, and its
// text.
struct Word {
  double x_min, y_min, x_max, y_max;
  std::string text;
};

// The words pdftotext finds on the PDF's pages, with their boxes in points.
std::vector<Word> WordsOf(const std::string& pdf, bool* missing) {
  std::vector<Word> words;
  // The path is single-quoted for the shell and stderr is discarded. A missing tool and an
  // unreadable file both show only as a nonzero exit status, which sets *missing.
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
  // Matches only words whose four attributes come in this order and whose numbers are digits and
  // dots. The text is kept as pdftotext wrote it, with any XML escapes left in place.
  static const std::regex kWord(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  for (auto it = std::sregex_iterator(out.begin(), out.end(), kWord); it != std::sregex_iterator();
       ++it)
    words.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]),
                     std::stod((*it)[4]), (*it)[5]});
  return words;
}

// Shared by both tests, which clear it before creating a context, so each check sees only its own
// round's messages.
std::vector<std::string> g_errors;

// The user data is ignored, and a null message is recorded as an empty text after the code, for
// example "5: ".
void RecordError(std::uint32_t code, const char* message, void*) {
  g_errors.push_back(std::to_string(code) + ": " + (message ? message : ""));
}

// An A4 page of 794 x 1123 pixels: 96 pixels to the inch, 4/3 pixels to the point.
constexpr int kPageWidthPixels = 794;
constexpr int kPageHeightPixels = 1123;
// Turns the pixel positions passed to the library into the points pdftotext reports: x at 100
// pixels becomes 75 points.
constexpr double kPointsPerPixel = 72.0 / 96.0;

// A text drawn on the page: its size (0: the page's default font), in pixels or in points.
struct TextCase {
  // A null face with size 0 skips SetFont, so the text is drawn in the font the page starts with.
  const wchar_t* face;
  double size;
  bool in_pixels;
  const wchar_t* text;
  // The same text as pdftotext prints it, compared with the word's text.
  const char* utf8;
  // Divides the word's width to give the width of one character.
  int characters;
  double points;  // the size on paper; 0 for the default font
};

// The last case asks for 48 pixels, which is 48 × 0.75 = 36 points on paper, the value in its last
// field.
const TextCase kCases[] = {
    {nullptr, 0, false, L"默认字体", "默认字体", 4, 0},
    {L"Noto Sans CJK SC", 24, false, L"施工准备", "施工准备", 4, 24},
    {L"Noto Serif CJK SC", 10, false, L"桥面铺装工程", "桥面铺装工程", 6, 10},
    {L"Noto Sans CJK SC", 48, true, L"大日一人", "大日一人", 4, 36},
};

TEST(PdfDrawCaller, TextsAreTheirSizeOnPaperWithoutAQtApplicationInTheProcess) {
  Library lib;
  ASSERT_NO_FATAL_FAILURE(lib.Load());
  // mkdtemp replaces the X's in place, so the array must be writable. Each round writes its own
  // page0.pdf or page1.pdf here, and the whole folder is removed at the end.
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
    // The path is widened one char at a time, which keeps it intact because the folder name and
    // the fixed parts are ASCII.
    const std::wstring wide(path.begin(), path.end());
    ASSERT_TRUE(lib.CreateFileDocumentW(context, wide.c_str()));
    void* dc = lib.AddPage(context, 210, 297, kPageWidthPixels, kPageHeightPixels, 0);
    ASSERT_NE(dc, nullptr);
    // The resolution the page reports must be 96 in both directions and its extent the page's
    // pixel size, which is what the later points-per-pixel checks assume.
    EXPECT_EQ(lib.DCGetDeviceCaps(dc, 88), 96);
    EXPECT_EQ(lib.DCGetDeviceCaps(dc, 90), 96);
    EXPECT_EQ(lib.DCGetDeviceCaps(dc, 8), kPageWidthPixels);
    EXPECT_EQ(lib.DCGetDeviceCaps(dc, 10), kPageHeightPixels);
    // Each text is drawn 150 pixels below the previous one, starting at row 100: rows 100, 250,
    // 400 and 550, which are 75, 187.5, 300 and 412.5 points.
    int top = 100;
    for (const TextCase& c : kCases) {
      // A font set for one case stays for the next unless changed. The first case runs before any
      // SetFont, so it uses the page's default font.
      if (c.size > 0) {
        ASSERT_TRUE(lib.DCSetFontW(dc, c.face, c.size, c.in_pixels, 400, 0));
      }
      ASSERT_TRUE(lib.DCTextOutW(dc, 100, top, c.text, -1));
      top += 150;
    }
    // The page is finished, the document closed and the context freed before the file is read, so
    // the PDF is complete on disk when pdftotext opens it.
    EXPECT_TRUE(lib.FinishPage(context, dc));
    lib.Close(context);
    EXPECT_TRUE(lib.FreeContext(context));
    EXPECT_TRUE(g_errors.empty()) << g_errors.front();

    bool missing = false;
    const std::vector<Word> words = WordsOf(path, &missing);
    ASSERT_FALSE(missing) << "pdftotext (poppler-utils) is needed to read the page back";
    // One word per case, since no text contains a space. The loop below pairs words with cases by
    // index, relying on pdftotext listing them top to bottom as they were drawn.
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
        // The tolerance is half a pixel in points plus a little, 0.375 + 0.01: the 24-point case
        // passes with an em between 23.615 and 24.385.
        EXPECT_NEAR(em, c.points, 0.5 * kPointsPerPixel + 0.01);
      } else {
        // The default font's size is not fixed by the test, only bounded between 6 and 16 points.
        EXPECT_TRUE(em > 6 && em < 16) << "default font of " << em << " points";
      }
      // The left edge, drawn at pixel 100, must lie within half a point of 75.
      EXPECT_NEAR(w.x_min, 100 * kPointsPerPixel, 0.5);
      // The line's top at the pixel row it was drawn at (the word's box is the face's ascent and
      // descent, from the line's top).
      EXPECT_NEAR(w.y_min, top * kPointsPerPixel, 0.25 * em);
      top += 150;
    }
  }
  std::system((std::string("rm -rf '") + folder + "'").c_str());
}

// The output of a tool over a file; empty when it fails or is missing.
std::string ToolOutput(const std::string& command) {
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (!pipe) return {};
  std::string out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  return pclose(pipe) == 0 ? out : std::string();
}

// A function of the library by its name.
template <typename F>
F Proc(void* handle, const char* name) {
  // The cast gives the address the signature the caller names. Nothing checks it against the
  // library, so a wrong type shows up only at the call.
  return reinterpret_cast<F>(dlsym(handle, name));
}

TEST(PdfDrawCaller, PagesOutlineInformationFilesAndReadingBackWithoutQt) {
  void* lib = dlopen(NODRIX_PDFDRAW_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  auto createContext = Proc<void* (*)(ErrorProc, void*)>(lib, "pdfdraw_CreateContext");
  auto freeContext = Proc<int (*)(void*)>(lib, "pdfdraw_FreeContext");
  auto createMem = Proc<int (*)(void*)>(lib, "pdfdraw_CreateMemDocument");
  auto addPage = Proc<void* (*)(void*, int, int, int, int, int)>(lib, "pdfdraw_AddPage");
  auto insertPage = Proc<void* (*)(void*, int, int, int, int, int, int)>(lib, "pdfdraw_InsertPage");
  auto finishPage = Proc<int (*)(void*, void*)>(lib, "pdfdraw_FinishPage");
  auto deletePage = Proc<int (*)(void*, int)>(lib, "pdfdraw_DeletePage");
  auto setRotation = Proc<int (*)(void*, int, int)>(lib, "pdfdraw_SetPageRotation");
  auto getRotation = Proc<int (*)(void*, int, int*)>(lib, "pdfdraw_GetPageRotation");
  auto pageSize = Proc<int (*)(void*, int, double*, double*)>(lib, "pdfdraw_GetPageSize");
  auto pageCount = Proc<int (*)(void*, int*)>(lib, "pdfdraw_GetPageCount");
  auto addResource = Proc<void* (*)(void*, int, int, int, int)>(lib, "pdfdraw_AddResource");
  auto finishResource = Proc<int (*)(void*, void*)>(lib, "pdfdraw_FinishResource");
  auto drawResource = Proc<int (*)(void*, int, int, int)>(lib, "pdfdraw_DrawResource");
  auto bookmark = Proc<int (*)(void*, const wchar_t*, unsigned, unsigned, unsigned, int)>(
      lib, "pdfdraw_CreateBookmarkRoot");
  auto setInfo =
      Proc<int (*)(void*, const wchar_t*, const wchar_t*)>(lib, "pdfdraw_SetDocumentInfo");
  auto getInfo = Proc<int (*)(void*, const wchar_t*, wchar_t*, std::uint32_t*)>(
      lib, "pdfdraw_GetDocumentInfo");
  auto embed =
      Proc<int (*)(void*, const wchar_t*, const void*, std::uint32_t)>(lib, "pdfdraw_EmbedDataW");
  auto saveFile = Proc<int (*)(void*, const wchar_t*)>(lib, "pdfdraw_SaveToFileW");
  auto loadFile = Proc<int (*)(void*, const wchar_t*, int)>(lib, "pdfdraw_LoadFromFileW");
  auto encrypt = Proc<int (*)(void*, const wchar_t*, const wchar_t*, std::uint32_t)>(
      lib, "pdfdraw_PrepareEncryption");
  auto textOut = Proc<int (*)(void*, int, int, const wchar_t*, int)>(lib, "pdfdraw_DCTextOutW");
  auto close = Proc<int (*)(void*)>(lib, "pdfdraw_Close");
  // Every lookup is checked in one pass before the first call, so a missing function fails here
  // rather than as a call through null.
  for (void* f : {(void*)createContext,  (void*)freeContext,  (void*)createMem,  (void*)addPage,
                  (void*)insertPage,     (void*)finishPage,   (void*)deletePage, (void*)setRotation,
                  (void*)getRotation,    (void*)pageSize,     (void*)pageCount,  (void*)addResource,
                  (void*)finishResource, (void*)drawResource, (void*)bookmark,   (void*)setInfo,
                  (void*)getInfo,        (void*)embed,        (void*)saveFile,   (void*)loadFile,
                  (void*)encrypt,        (void*)textOut,      (void*)close})
    ASSERT_NE(f, nullptr);

  char folder[] = "/tmp/pdfdraw-caller-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/plan.pdf";
  const std::wstring wide(path.begin(), path.end());
  g_errors.clear();

  void* context = createContext(RecordError, nullptr);
  ASSERT_NE(context, nullptr);
  ASSERT_TRUE(createMem(context));
  void* dc = addPage(context, 210, 297, kPageWidthPixels, kPageHeightPixels, 0);
  ASSERT_NE(dc, nullptr);
  EXPECT_TRUE(textOut(dc, 100, 100, L"Second", -1));
  EXPECT_TRUE(finishPage(context, dc));
  // Inserted at index 0, so First becomes page 0 and the page with Second moves to index 1. Its
  // first pair, 100 by 100, is what GetPageSize reports for page 0 later.
  dc = insertPage(context, 0, 100, 100, 400, 400, 0);
  ASSERT_NE(dc, nullptr);
  EXPECT_TRUE(textOut(dc, 40, 40, L"First", -1));
  EXPECT_TRUE(finishPage(context, dc));
  EXPECT_TRUE(bookmark(context, L"Start", 0, 0, 0xFF, 0));
  // A resource is drawn like a page: its device context takes text, and FinishResource turns it
  // into a positive id.
  void* stamp = addResource(context, 40, 10, 400, 100);
  ASSERT_NE(stamp, nullptr);
  EXPECT_TRUE(textOut(stamp, 10, 10, L"Stamp", -1));
  const int stampId = finishResource(context, stamp);
  EXPECT_GT(stampId, 0);
  // On the page drawn last: the first.
  EXPECT_TRUE(drawResource(context, stampId, 40, 300));
  // A third page, 50 by 50, added only to be deleted. After the insert it is index 2, so deleting
  // it leaves the document with two pages.
  dc = addPage(context, 50, 50, 200, 200, 0);
  EXPECT_TRUE(finishPage(context, dc));
  EXPECT_TRUE(deletePage(context, 2));
  // Rotation goes to index 1, the page with Second. pdfinfo numbers pages from 1, so it reports
  // this page as page 2.
  EXPECT_TRUE(setRotation(context, 1, 90));
  EXPECT_TRUE(setInfo(context, L"Title", L"Bridge plan"));
  const char notes[] = "span 3";
  // sizeof counts the terminating zero, so the embedded file holds the six characters without it.
  EXPECT_TRUE(embed(context, L"notes.txt", notes, sizeof notes - 1));
  int count = 0;
  EXPECT_TRUE(pageCount(context, &count));
  EXPECT_EQ(count, 2);
  double w = 0, h = 0;
  EXPECT_TRUE(pageSize(context, 0, &w, &h));
  EXPECT_DOUBLE_EQ(w, 100);
  EXPECT_TRUE(saveFile(context, wide.c_str()));
  // A saved document is finished: the library says so through the callback.
  EXPECT_FALSE(encrypt(context, L"u", L"o", 0));
  ASSERT_EQ(g_errors.size(), 1u);
  // The text is compared exactly, as RecordError joins the code and the message.
  EXPECT_EQ(g_errors.front(), "1168: No document is open");
  // Cleared so that the read-back half starts with no messages and its closing check sees only its
  // own.
  g_errors.clear();
  close(context);
  EXPECT_TRUE(freeContext(context));

  // Read back in a fresh context.
  context = createContext(RecordError, nullptr);
  ASSERT_TRUE(loadFile(context, wide.c_str(), 1));
  EXPECT_TRUE(pageCount(context, &count));
  EXPECT_EQ(count, 2);
  int degrees = -1;
  EXPECT_TRUE(getRotation(context, 1, &degrees));
  EXPECT_EQ(degrees, 90);
  std::uint32_t length = 0;
  // The first call answers the title's length. The buffer and the length passed on the second call
  // both count one more, for the terminator, and the string is then cut back to the 11 characters
  // the second call answers.
  ASSERT_TRUE(getInfo(context, L"Title", nullptr, &length));
  std::wstring title(length + 1, L'\0');
  ++length;
  ASSERT_TRUE(getInfo(context, L"Title", title.data(), &length));
  title.resize(length);
  EXPECT_EQ(title, L"Bridge plan");
  close(context);
  EXPECT_TRUE(freeContext(context));
  EXPECT_TRUE(g_errors.empty()) << g_errors.front();

  // -f 1 -l 2 makes pdfinfo print per-page lines for pages 1 and 2, which the rotation check
  // reads. The runs of spaces in the expected lines match its aligned output.
  const std::string info = ToolOutput("pdfinfo -f 1 -l 2 '" + path + "'");
  ASSERT_FALSE(info.empty()) << "pdfinfo (poppler-utils) is needed";
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
  EXPECT_NE(info.find("Title:           Bridge plan"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    2 rot:   90"), std::string::npos) << info;
  EXPECT_NE(ToolOutput("pdfdetach -list '" + path + "'").find("1: notes.txt"), std::string::npos);
  const std::string text = ToolOutput("pdftotext '" + path + "' -");
  // find answers npos, the largest value, for a missing word. The chained comparisons together
  // with the last check therefore fail unless all three words appear, in this order.
  const auto first = text.find("First"), stampAt = text.find("Stamp"), second = text.find("Second");
  EXPECT_TRUE(first < stampAt && stampAt < second && second != std::string::npos) << text;
  std::system((std::string("rm -rf '") + folder + "'").c_str());
}

}  // namespace
