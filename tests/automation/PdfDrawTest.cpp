/*
 * Checks the TPdfDraw wrapper against libraries built for these tests under
 * NODRIX_PDFDRAW_FAKE_DIR, one per variant, which answer preset values and record the arguments
 * they receive. The fixture opens the 2_0 library itself and reaches it through fake_Set, fake_Get
 * and fake_Reset. A second dlopen of the same path in one process gives the same loaded object, so
 * the wrapper's calls and the test see the same recorded values. The tests cover how the wrapper
 * loads and unloads the library, converts arguments and answers, reports failures as
 * TPdfDrawException, and frees its context.
 */
#include "automation/PdfDraw.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using pdfdraw::TPdfDraw;
using pdfdraw::TPdfDrawException;

// For example, variant "2_1" gives "<dir>/libpdfdraw_fake_2_1.so".
std::string FakeLibrary(const char* variant) {
  return std::string(NODRIX_PDFDRAW_FAKE_DIR) + "/libpdfdraw_fake_" + variant + ".so";
}

// Holds the 2.0 stand-in loaded for the test's own reach into it (fake_Set, fake_Get), points
// new wrappers at it, and puts the search back at the end.
class PdfDrawWrapper : public ::testing::Test {
 protected:
  void SetUp() override {
    // RTLD_NOW resolves every symbol on load. The handle is held until TearDown, so the library
    // stays loaded between wrappers and keeps its recorded values.
    handle_ = dlopen(FakeLibrary("2_0").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
    set_ = reinterpret_cast<void (*)(const char*, long long)>(dlsym(handle_, "fake_Set"));
    get_ = reinterpret_cast<long long (*)(const char*)>(dlsym(handle_, "fake_Get"));
    // Reset runs before each test so counts such as "created" and "freed" start over.
    reinterpret_cast<void (*)()>(dlsym(handle_, "fake_Reset"))();
    // Every wrapper made in the test loads this same path unless a test changes it.
    pdfdraw::SetLibraryPathOverride(FakeLibrary("2_0"));
  }
  void TearDown() override {
    // The override is cleared before the handle is closed.
    pdfdraw::SetLibraryPathOverride(std::string());
    if (handle_) dlclose(handle_);
  }

  // The failure of `call` on a fresh wrapper, as (code, text).
  template <typename Call>
  static std::pair<unsigned, std::string> FailureOf(TPdfDraw& pdf, Call call) {
    // The wrapper is passed in rather than captured, so callers can use captureless lambdas, which
    // convert to the plain function pointers of the tables below.
    try {
      call(pdf);
    } catch (const TPdfDrawException& e) {
      return {e.GetCode(), e.GetMessage() ? e.GetMessage() : ""};
    }
    return {0, "no failure"};
  }

  void* handle_ = nullptr;
  void (*set_)(const char*, long long) = nullptr;
  long long (*get_)(const char*) = nullptr;
};

// A load that fails throws with the method name in front of the message and leaves no context. The
// failed attempt is not remembered, so once the override changes, the same wrapper loads on its
// next call.
TEST_F(PdfDrawWrapper, MissingLibraryFailsUnloadedAndIsTriedAgain) {
  pdfdraw::SetLibraryPathOverride("/nonexistent/libpdfdraw.so.2");
  TPdfDraw pdf;
  const auto failure = FailureOf(pdf, [](TPdfDraw& p) { p.GetUnit(); });
  EXPECT_EQ(failure.first, 87u);
  EXPECT_EQ(failure.second, "TPdfDraw::GetUnit: Failed to open libpdfdraw.so.2");
  EXPECT_FALSE(pdf.IsLoaded());
  EXPECT_EQ(pdf.Context(), nullptr);
  // Once the library is there, the next call loads it.
  pdfdraw::SetLibraryPathOverride(FakeLibrary("2_0"));
  EXPECT_EQ(pdf.GetUnit(), 1);
  EXPECT_TRUE(pdf.IsLoaded());
}

// Every variant but 2_0 is refused with 1154 on the first call, and the wrapper is left unloaded.
TEST_F(PdfDrawWrapper, OnlyVersionTwoZeroOfAnyBuildIsAccepted) {
  const struct {
    const char* variant;
    unsigned code;
  } cases[] = {{"2_1", 1154}, {"1_0", 1154}, {"none", 1154}, {"2_0", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variant);
    pdfdraw::SetLibraryPathOverride(FakeLibrary(c.variant));
    TPdfDraw pdf;
    const auto failure = FailureOf(pdf, [](TPdfDraw& p) { p.CreateMemDocument(); });
    EXPECT_EQ(failure.first, c.code);
    if (c.code) {
      EXPECT_EQ(failure.second,
                "TPdfDraw::CreateMemDocument: This PdfDraw class is not designed for API "
                "version of libpdfdraw.so.2");
      EXPECT_FALSE(pdf.IsLoaded());
    }
  }
}

TEST_F(PdfDrawWrapper, ArgumentsAreConvertedAsTheLibraryTakesThem) {
  // No document is made: the library answers whatever it is set to, and each call checks only what
  // crosses between the wrapper and the library.
  TPdfDraw pdf;
  // The bookmark colour as three values whose low bytes are red, green and blue.
  EXPECT_EQ(pdf.CreateBookmarkRoot(L"Plan", 0x332211, 0), 5);
  EXPECT_EQ(get_("red"), 0x11);
  EXPECT_EQ(get_("green"), 0x22);
  EXPECT_EQ(get_("blue"), 0x33);
  // Appearance kinds 1 and 2 pass through unchanged, while 7, 0 and -1 all reach the library as 0.
  const struct { int kind, passed; } kinds[] = {{1, 1}, {2, 2}, {7, 0}, {0, 0}, {-1, 0}};
  for (const auto& k : kinds) {
    pdf.SetSignatureAppearance(0, k.kind);
    EXPECT_EQ(get_("appearance"), k.passed) << k.kind;
  }
  // Matrix values go to the library as thousandths, truncated toward zero. So 1.9999 becomes 1999,
  // 0.0009 becomes 0, -0.0015 becomes -1 and -3.5 becomes -3500.
  pdf.DrawResourceWithMatrix(1, 0.0015, -0.0015, 1.9999, 2.0, 0.0009, -3.5);
  EXPECT_EQ(get_("m11"), 1);
  EXPECT_EQ(get_("m12"), -1);
  EXPECT_EQ(get_("m21"), 1999);
  EXPECT_EQ(get_("m22"), 2000);
  EXPECT_EQ(get_("dx"), 0);
  EXPECT_EQ(get_("dy"), -3500);
  // Answers set in the library come back as they are: a count, a wide string and a narrow string.
  EXPECT_EQ(pdf.GetPageCount(), 3);
  EXPECT_EQ(pdf.GetDocumentInfo(L"Title"), L"Bridge plan");
  EXPECT_EQ(pdf.GetSignatureName(0), "Signer");
  EXPECT_EQ(pdf.GetEmbeddedFileCount(), -5);  // passed on unchecked
  EXPECT_EQ(get_("created"), 1);              // one context for all of them
}

// Each argument the library recorded is read back by its name after the call.
TEST_F(PdfDrawWrapper, EveryMethodPassesItsArgumentsAsTheLibraryTakesThem) {
  TPdfDraw pdf;
  TPdfDraw other;
  other.CreateMemDocument();
  // The colour of a bookmark as red, green and blue in the low bytes of three values.
  EXPECT_EQ(pdf.CreateBookmarkChild(5, L"Piers", 0x665544, 2), 6);
  EXPECT_EQ(get_("parent"), 5);
  EXPECT_EQ(get_("red"), 0x44);
  EXPECT_EQ(get_("green"), 0x55);
  EXPECT_EQ(get_("blue"), 0x66);
  EXPECT_EQ(get_("flags"), 2);
  EXPECT_EQ(pdf.CreateBookmarkSibling(6, L"Deck", 0x030201, 1), 7);
  EXPECT_EQ(get_("sibling_of"), 6);
  // Rebuilding 0x010203 from the three recorded values shows that red was taken from the low byte
  // of 0x030201.
  EXPECT_EQ(get_("red") * 0x10000 + get_("green") * 0x100 + get_("blue"), 0x010203);
  // The other wrapper goes as its context, after the page index.
  pdf.InsertPageFrom(4, &other, 1);
  EXPECT_EQ(get_("index"), 4);
  EXPECT_EQ(get_("from"), reinterpret_cast<long long>(other.Context()));
  EXPECT_EQ(get_("from_index"), 1);
  EXPECT_EQ(pdf.AddPageFromAsResource(&other, 2, true), 9);
  EXPECT_EQ(get_("from"), reinterpret_cast<long long>(other.Context()));
  EXPECT_EQ(get_("keep"), 1);
  // Values through out-parameters: a date of 64 bits both ways, an index the library did not
  // set stays -1, a page's turn.
  pdf.SetSignatureDate(0, 1LL << 40);
  EXPECT_EQ(get_("date"), 1LL << 40);
  EXPECT_EQ(pdf.GetSignatureDate(0), 1LL << 40);
  // With nothing set, the library leaves the out-parameter alone and the wrapper's starting -1
  // comes back. Once signature_index is set, that value is answered instead.
  EXPECT_EQ(pdf.CreateSignature("Owner"), -1);
  set_("signature_index", 3);
  EXPECT_EQ(pdf.CreateSignature("Owner"), 3);
  EXPECT_EQ(pdf.GetPageRotation(2), 180);
  // From here on, the library fails each call with code 1400 and its own message, which the
  // exception carries unchanged.
  set_("fail", 1400);
  const auto failure = FailureOf(pdf, [](TPdfDraw& p) { p.GetPageRotation(2); });
  EXPECT_EQ(failure.first, 1400u);
  EXPECT_EQ(failure.second, "no such page");
}

TEST_F(PdfDrawWrapper, TextEndsWithinItsBufferWhateverLengthTheLibraryAnswers) {
  TPdfDraw pdf;
  // A buffer of six characters: five of text and room for the end.
  EXPECT_EQ(pdf.GetSignatureCreator(0), "xxxxx");
}

// Units 1 to 4 count 1, 10, 100 and 1000 per millimetre, and units 5 to 8 the same per inch. For
// unit 6, 100 mm is 1000 / 25.4 ≈ 39.37 units. Each conversion reads the unit the library answers
// at the time of the call.
TEST_F(PdfDrawWrapper, UnitsConvertThroughTheDocumentUnit) {
  TPdfDraw pdf;
  const struct {
    int unit;
    double units_of_100_mm;
  } cases[] = {{1, 100.0},      {2, 1000.0},      {3, 10000.0},      {4, 100000.0},
               {5, 100 / 25.4}, {6, 1000 / 25.4}, {7, 10000 / 25.4}, {8, 100000 / 25.4}};
  for (const auto& c : cases) {
    set_("unit", c.unit);
    EXPECT_NEAR(pdf.MillimetresToUnit(100.0), c.units_of_100_mm, 1e-9) << c.unit;
    EXPECT_NEAR(pdf.UnitToMillimetres(c.units_of_100_mm), 100.0, 1e-9) << c.unit;
    // One inch in units, scaled by 100 / 25.4, must equal 100 mm in units, so the inch conversion
    // agrees with the millimetre one.
    EXPECT_NEAR(pdf.InchesToUnit(1.0) * 100 / 25.4, c.units_of_100_mm, 1e-9) << c.unit;
  }
  // A unit outside 1..8 fails GetUnit as a plain call does.
  set_("unit", 9);
  const auto failure = FailureOf(pdf, [](TPdfDraw& p) { p.GetUnit(); });
  // This failure carries code 0 and a message without the method-name prefix that the wrapper's
  // other failures have.
  EXPECT_EQ(failure.first, 0u);
  EXPECT_EQ(failure.second, "Failed to call 'TPdfDraw::GetUnit'");
}

// A false answer from SaveToData is returned rather than thrown, and the length stays as the
// library left it.
TEST_F(PdfDrawWrapper, SaveToDataAnswersFalseWithoutFailing) {
  TPdfDraw pdf;
  std::uint32_t length = 0;
  set_("save", 0);
  set_("length", 12);
  EXPECT_FALSE(pdf.SaveToData(nullptr, &length));
  EXPECT_EQ(length, 12u);  // as the library left it
  set_("save", 1);
  EXPECT_TRUE(pdf.SaveToData(nullptr, &length));
}

// These sit at namespace scope so that captureless lambdas in the table can name them.
std::uint32_t g_length = 0;
double g_size = 0;
// Callbacks that do nothing, passed where a case checks some other argument.
int Append(const void*, std::uint32_t, void*) { return 1; }
int Finish(void*, std::uint32_t*, void*) { return 1; }

// Each case gets a fresh wrapper and must fail with 87 and the wrapper's assertion text naming the
// method and the argument. The last case differs: the loaded library has no pdfdraw_SaveToFileW,
// and GetProc reports that under its own name.
TEST_F(PdfDrawWrapper, RequiredArgumentsFailBeforeTheLibraryIsCalled) {
  const struct {
    void (*call)(TPdfDraw&);
    const char* text;
  } cases[] = {
      {[](TPdfDraw& p) { p.SaveToData(nullptr, nullptr); },
       "TPdfDraw::SaveToData: Assertion 'dataLength != NULL' failed"},
      {[](TPdfDraw& p) { p.FinishPage(nullptr); },
       "TPdfDraw::FinishPage: Assertion 'hDC != NULL' failed"},
      {[](TPdfDraw& p) { p.CreateBookmarkRoot(nullptr, 0, 0); },
       "TPdfDraw::CreateBookmarkRoot: Assertion 'title != NULL' failed"},
      {[](TPdfDraw& p) { p.SetDocumentInfo(L"Title", nullptr); },
       "TPdfDraw::SetDocumentInfo: Assertion 'value != NULL' failed"},
      {[](TPdfDraw& p) { p.AddPagesFrom(&p); },
       "TPdfDraw::AddPagesFrom: Assertion 'from != this' failed"},
      {[](TPdfDraw& p) { p.CreateBookmarkChild(1, nullptr, 0, 0); },
       "TPdfDraw::CreateBookmarkChild: Assertion 'title != NULL' failed"},
      {[](TPdfDraw& p) { p.CreateBookmarkSibling(1, nullptr, 0, 0); },
       "TPdfDraw::CreateBookmarkSibling: Assertion 'title != NULL' failed"},
      {[](TPdfDraw& p) { p.DrawDebugPage(nullptr); },
       "TPdfDraw::DrawDebugPage: Assertion 'filename != NULL' failed"},
      {[](TPdfDraw& p) { p.EmbedFile(nullptr); },
       "TPdfDraw::EmbedFile: Assertion 'fileName != NULL' failed"},
      {[](TPdfDraw& p) { p.EmbedFileW(nullptr); },
       "TPdfDraw::EmbedFileW: Assertion 'fileName != NULL' failed"},
      {[](TPdfDraw& p) { p.SaveToFile(nullptr); },
       "TPdfDraw::SaveToFile: Assertion 'fileName != NULL' failed"},
      {[](TPdfDraw& p) { p.SaveToFileWithSign(nullptr); },
       "TPdfDraw::SaveToFileWithSign: Assertion 'fileName != NULL' failed"},
      {[](TPdfDraw& p) { p.SaveToFileWithSignW(nullptr); },
       "TPdfDraw::SaveToFileWithSignW: Assertion 'fileName != NULL' failed"},
      {[](TPdfDraw& p) { p.LoadFromFile(nullptr, true); },
       "TPdfDraw::LoadFromFile: Assertion 'fileName != NULL' failed"},
      {[](TPdfDraw& p) { p.LoadFromFileW(nullptr, true); },
       "TPdfDraw::LoadFromFileW: Assertion 'fileName != NULL' failed"},
      {[](TPdfDraw& p) { p.EmbedData("a", nullptr, 1); },
       "TPdfDraw::EmbedData: Assertion 'data != NULL' failed"},
      {[](TPdfDraw& p) { p.EmbedDataW(L"a", nullptr, 1); },
       "TPdfDraw::EmbedDataW: Assertion 'data != NULL' failed"},
      {[](TPdfDraw& p) { p.LoadFromData(nullptr, 1, false); },
       "TPdfDraw::LoadFromData: Assertion 'data != NULL' failed"},
      {[](TPdfDraw& p) { p.GetEmbeddedFileData(0, nullptr, nullptr); },
       "TPdfDraw::GetEmbeddedFileData: Assertion 'dataLength != NULL' failed"},
      {[](TPdfDraw& p) { p.SaveToDataWithSign(nullptr, nullptr); },
       "TPdfDraw::SaveToDataWithSign: Assertion 'dataLength != NULL' failed"},
      {[](TPdfDraw& p) { p.GetSignatureData(0, nullptr, nullptr); },
       "TPdfDraw::GetSignatureData: Assertion 'dataLength != NULL' failed"},
      {[](TPdfDraw& p) {
         p.SaveToDataWithSignManual(nullptr, Finish, nullptr, nullptr, &g_length);
       },
       "TPdfDraw::SaveToDataWithSignManual: Assertion 'appendSignatureData != NULL' failed"},
      {[](TPdfDraw& p) {
         p.SaveToDataWithSignManual(Append, nullptr, nullptr, nullptr, &g_length);
       },
       "TPdfDraw::SaveToDataWithSignManual: Assertion 'finishSignature != NULL' failed"},
      {[](TPdfDraw& p) { p.SaveToDataWithSignManual(Append, Finish, nullptr, nullptr, nullptr); },
       "TPdfDraw::SaveToDataWithSignManual: Assertion 'dataLength != NULL' failed"},
      {[](TPdfDraw& p) { p.SaveToFileWithSignManual(nullptr, Append, Finish, nullptr); },
       "TPdfDraw::SaveToFileWithSignManual: Assertion 'fileName != NULL' failed"},
      {[](TPdfDraw& p) { p.SaveToFileWithSignManual("s.pdf", nullptr, Finish, nullptr); },
       "TPdfDraw::SaveToFileWithSignManual: Assertion 'appendSignatureData != NULL' failed"},
      {[](TPdfDraw& p) { p.SaveToFileWithSignManualW(L"s.pdf", Append, nullptr, nullptr); },
       "TPdfDraw::SaveToFileWithSignManualW: Assertion 'finishSignature != NULL' failed"},
      {[](TPdfDraw& p) { p.GetSignatureRanges(0, nullptr, nullptr); },
       "TPdfDraw::GetSignatureRanges: Assertion 'pRangesArrayLength != NULL' failed"},
      {[](TPdfDraw& p) { p.CreateSignature(nullptr); },
       "TPdfDraw::CreateSignature: Assertion 'name != NULL' failed"},
      {[](TPdfDraw& p) { p.GetDocumentInfo(nullptr); },
       "TPdfDraw::GetDocumentInfo: Assertion 'name != NULL' failed"},
      {[](TPdfDraw& p) { p.GetDocumentInfoExists(nullptr); },
       "TPdfDraw::GetDocumentInfoExists: Assertion 'name != NULL' failed"},
      {[](TPdfDraw& p) { p.SetDocumentInfo(nullptr, L"x"); },
       "TPdfDraw::SetDocumentInfo: Assertion 'name != NULL' failed"},
      {[](TPdfDraw& p) { p.GetResourceSize(1, nullptr, &g_size); },
       "TPdfDraw::GetResourceSize: Assertion 'width_u != NULL' failed"},
      {[](TPdfDraw& p) { p.GetPageSize(0, &g_size, nullptr); },
       "TPdfDraw::GetPageSize: Assertion 'height_u != NULL' failed"},
      {[](TPdfDraw& p) { p.FinishResource(nullptr); },
       "TPdfDraw::FinishResource: Assertion 'hDC != NULL' failed"},
      {[](TPdfDraw& p) { p.AddPageFromAsResource(nullptr, 0, false); },
       "TPdfDraw::AddPageFromAsResource: Assertion 'from != NULL' failed"},
      {[](TPdfDraw& p) { p.InsertPageFrom(0, &p, 0); },
       "TPdfDraw::InsertPageFrom: Assertion 'from != this' failed"},
      {[](TPdfDraw& p) {
         // A wrapper that has made no call has no context yet, and AddPagesFrom refuses it.
         TPdfDraw unloaded;
         p.AddPagesFrom(&unloaded);
       },
       "TPdfDraw::AddPagesFrom: Assertion 'from->context != NULL' failed"},
      {[](TPdfDraw& p) { p.GetProc(nullptr); },
       "TPdfDraw::GetProc: Assertion 'pProcIdent != NULL' failed"},
      {[](TPdfDraw& p) { p.SaveToFileW(L"/tmp/x.pdf"); },
       "TPdfDraw::GetProc: Proc 'pdfdraw_SaveToFileW' not found"},
  };
  for (const auto& c : cases) {
    TPdfDraw pdf;
    const auto failure = FailureOf(pdf, c.call);
    EXPECT_EQ(failure.first, 87u) << c.text;
    EXPECT_EQ(failure.second, c.text);
  }
}

TEST_F(PdfDrawWrapper, LastErrorComesFromTheLibraryAndClearsOnTheNextCall) {
  TPdfDraw pdf;
  struct Seen {
    unsigned code = 0;
    std::string text;
  } seen;
  // The handler gets the code, the message and the pointer passed with it, here &seen.
  pdf.SetOnError(
      [](std::uint32_t code, const char* message, void* data) {
        auto* s = static_cast<Seen*>(data);
        s->code = code;
        s->text = message;
      },
      &seen);
  set_("fail", 1234);
  const auto failure = FailureOf(pdf, [](TPdfDraw& p) { p.AddPage(10, 10, 38, 38, 0); });
  EXPECT_EQ(failure.first, 1234u);
  EXPECT_EQ(failure.second, "page refused");
  EXPECT_EQ(pdf.GetLastErrorCode(), 1234u);
  EXPECT_STREQ(pdf.GetLastErrorMessage(), "page refused");
  EXPECT_EQ(seen.code, 1234u);
  EXPECT_EQ(seen.text, "page refused");
  // A call that succeeds clears the last error: the code goes back to 0 and the message to null.
  EXPECT_EQ(pdf.GetUnit(), 1);
  EXPECT_EQ(pdf.GetLastErrorCode(), 0u);
  EXPECT_EQ(pdf.GetLastErrorMessage(), nullptr);
}

// Leaving the scope frees the one context that was made, which the library counts as created and
// freed.
TEST_F(PdfDrawWrapper, TheContextIsFreedAndTheLibraryUnloadedAtTheEnd) {
  {
    TPdfDraw pdf;
    pdf.CreateMemDocument();
    EXPECT_TRUE(pdf.IsLoaded());
  }
  EXPECT_EQ(get_("created"), 1);
  EXPECT_EQ(get_("freed"), 1);
  // A library that gives no context is unloaded again.
  set_("no_context", 1);
  TPdfDraw pdf;
  const auto failure = FailureOf(pdf, [](TPdfDraw& p) { p.CreateMemDocument(); });
  EXPECT_EQ(failure.first, 87u);
  EXPECT_EQ(failure.second, "TPdfDraw::CreateMemDocument: Failed to create context");
  EXPECT_FALSE(pdf.IsLoaded());
}

// Each copy owns its text. b's message pointer differs from a's, and c, assigned from b after
// starting with a null message, holds the same text and code.
TEST(PdfDrawException, CopiesKeepTheirOwnText) {
  TPdfDrawException a(82, "Failed to get data");
  TPdfDrawException b = a;
  TPdfDrawException c(1, nullptr);
  EXPECT_EQ(c.GetMessage(), nullptr);
  c = b;
  EXPECT_NE(b.GetMessage(), a.GetMessage());
  EXPECT_STREQ(c.GetMessage(), "Failed to get data");
  EXPECT_EQ(c.GetCode(), 82u);
}

}  // namespace
