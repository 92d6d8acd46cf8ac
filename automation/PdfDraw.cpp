/*
 * Wraps a drawing library that is loaded at run time with dlopen. A TPdfDraw opens the library and
 * creates its context on its first method call, checks the library's version, and looks up each
 * entry point by name on every call. Every library method takes the same path: Begin makes sure
 * the context exists, Require checks pointer arguments, and then one of four calling shapes
 * (PlainCall, ValueCall, TextCall, DataQuery) calls the entry point with the context as its first
 * argument. The library reports errors through pdfdrawError, which stores the last code and
 * message on the object, and FailCall turns these into a thrown TPdfDrawException. FreeContext,
 * run at destruction, frees the context and closes the library.
 */
#include "automation/PdfDraw.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>
#include <string>
#include <system_error>

namespace pdfdraw {
namespace {

// The library's answer to "which version are you": its major, minor and build numbers.
constexpr const char* kVersionProc = "pdfdraw_GetFileVersion";
// Message raised when no candidate path could be opened; like every message raised here, it is
// prefixed with the calling method's name.
constexpr const char* kOpenFailure = "Failed to open libpdfdraw.so.2";
constexpr const char* kVersionFailure =
    "This PdfDraw class is not designed for API version of libpdfdraw.so.2";

// Guards g_pathOverride so that setting and reading the override from different threads do not
// race; the lock is held only while the string is copied.
std::mutex g_pathMutex;
// An empty override means no override: OpenLibrary then searches beside the program and falls back
// to the loader's own search.
std::string g_pathOverride;

// Copies a C string into malloc'd memory that the owner frees with std::free, as the exception and
// the last-error fields do. A null text gives null, and so does a failed allocation, which does
// not throw, so a message field may be null after a copy.
char* CopyText(const char* text) {
  if (!text) return nullptr;
  const std::size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(n));
  if (copy) std::memcpy(copy, text, n);
  return copy;
}

// Every failure here leaves through this function; the exception constructor copies the text, so
// the temporary string may go away right after the throw.
[[noreturn]] void Raise(std::uint32_t code, const std::string& text) {
  throw TPdfDrawException(code, text.c_str());
}

// A truth value as the library takes it: one byte, widened.
int Byte(bool value) { return static_cast<int>(static_cast<std::uint8_t>(value)); }

// Builds the message "Method: Assertion 'test' failed" and raises it with kInvalidParameter; it
// serves every precondition check, so a refused argument is stopped before the library sees it.
[[noreturn]] void RaiseAssertion(const char* method, const char* test) {
  Raise(kInvalidParameter, std::string(method) + ": Assertion '" + test + "' failed");
}

// Picks where the library comes from, in a fixed order. An override path is used alone and never
// falls back when it fails to open. Without an override it tries the running program's folder,
// then a lib folder beside that folder, then the bare name, which leaves the search to dlopen's
// usual rules. Answers null when nothing opened.
void* OpenLibrary() {
  const std::string chosen = LibraryPath();
  if (!chosen.empty()) return dlopen(chosen.c_str(), RTLD_NOW | RTLD_LOCAL);
  std::error_code error;
  // /proc/self/exe is the running executable's link on Linux; when it can't be read (error set),
  // both program-relative candidates are skipped and only the bare name is tried.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const std::filesystem::path folder = program.parent_path();
    // For a program in <root>/bin the candidates are <root>/bin followed by the name, then
    // <root>/lib followed by the name.
    for (const std::filesystem::path& candidate :
         {folder / kLibraryName, folder.parent_path() / "lib" / kLibraryName}) {
      // A missing file, or an existence test that failed, moves on to the next candidate rather
      // than ending the search.
      if (!std::filesystem::exists(candidate, error)) continue;
      // RTLD_NOW resolves all undefined symbols at load time, so a library with unresolved
      // dependencies fails here and not at a later call; RTLD_LOCAL keeps its symbols out of the
      // global namespace. A candidate that exists but won't open also falls through to the next
      // one.
      if (void* library = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) return library;
    }
  }
  // Reached when no override is set and neither program-relative candidate opened.
  return dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
}

// Millimetres in one unit of each kind 1..8; 0 for an unknown unit.
double MillimetresPerUnit(int unit) {
  // Used by the four conversions below; for example kInch gives 25.4, so one unit is 25.4 mm, and
  // kHundredthMillimetre gives 0.01.
  switch (unit) {
    case kMillimetre:
      return 1.0;
    case kTenthMillimetre:
      return 0.1;
    case kHundredthMillimetre:
      return 0.01;
    case kThousandthMillimetre:
      return 0.001;
    case kInch:
      return 25.4;
    case kTenthInch:
      return 2.54;
    case kHundredthInch:
      return 0.254;
    case kThousandthInch:
      return 0.0254;
    default:
      // The conversions test for this zero and then return their input unchanged instead of
      // dividing by zero.
      return 0.0;
  }
}

}  // namespace

// Affects only libraries opened afterwards: an object whose library is already loaded keeps it,
// because EnsureContext returns early once library_ is set. An empty path brings the search back.
void SetLibraryPathOverride(const std::string& path) {
  const std::lock_guard<std::mutex> lock(g_pathMutex);
  g_pathOverride = path;
}

// Returns a copy taken under the lock, so the caller's string stays valid whatever later calls
// set.
std::string LibraryPath() {
  const std::lock_guard<std::mutex> lock(g_pathMutex);
  return g_pathOverride;
}

// ---- the exception ----

TPdfDrawException::TPdfDrawException(std::uint32_t code, const char* message)
    : code_(code), message_(CopyText(message)) {}

// Each exception owns its own copy of the text and frees only that, so two exceptions never share
// a buffer.
TPdfDrawException::TPdfDrawException(const TPdfDrawException& other)
    : code_(other.code_), message_(CopyText(other.message_)) {}

// The other message is copied first and the old one is freed only afterwards, so message_ never
// points at freed memory; the self-assignment test skips a needless copy.
TPdfDrawException& TPdfDrawException::operator=(const TPdfDrawException& other) {
  if (this == &other) return *this;
  char* copy = CopyText(other.message_);
  std::free(message_);
  message_ = copy;
  code_ = other.code_;
  return *this;
}

// Frees the copy made by CopyText; free on null does nothing, so an exception whose copy failed
// still ends without error.
TPdfDrawException::~TPdfDrawException() { std::free(message_); }

// ---- life cycle and support ----

TPdfDraw::~TPdfDraw() {
  // FreeContext clears last_error_message_ through ClearLastError and may set it through the error
  // callback, so the message is freed only after FreeContext has run.
  FreeContext();
  std::free(last_error_message_);
}

// Loads the library and creates the context on first use; every later call returns at once because
// library_ is set. A context without a library is an impossible state and is refused as an
// assertion. On any failure the library is closed and library_ reset, so the next method call
// retries the whole load.
void TPdfDraw::EnsureContext(const char* method) {
  if (library_) return;
  if (context_) RaiseAssertion(method, "context == NULL");
  library_ = OpenLibrary();
  if (!library_) Raise(kInvalidParameter, std::string(method) + ": " + kOpenFailure);
  // The version test: a library without its version function, or of another version than
  // 2.0 (any build), is not the one these calls were written for.
  using VersionProc = int (*)(unsigned*, unsigned*, unsigned*);
  // The three numbers start at 0, so a version call that fails still compares as a wrong version.
  auto version = reinterpret_cast<VersionProc>(dlsym(library_, kVersionProc));
  unsigned major = 0, minor = 0, build = 0;
  // Example: a library that answers 2.0.37 passes, while 2.1.0 or 3.0.0 is closed and refused with
  // kInvalidLibrary.
  if (!version || !version(&major, &minor, &build) || major != 2 || minor != 0) {
    dlclose(library_);
    library_ = nullptr;
    Raise(kInvalidLibrary, std::string(method) + ": " + kVersionFailure);
  }
  // Starts context creation with nothing recorded, so last_error_code_ and the message hold only
  // what the library reports from here on.
  ClearLastError();
  using CreateProc = void* (*)(ErrorCallback, void*);
  auto create = reinterpret_cast<CreateProc>(dlsym(library_, "pdfdraw_CreateContext"));
  // The context receives pdfdrawError with this object as its user data, which is how library
  // errors reach this object's last-error fields. A missing create entry point counts as a failed
  // creation.
  context_ = create ? create(&TPdfDraw::pdfdrawError, this) : nullptr;
  // Closing the library here leaves library_ and context_ both null, the state EnsureContext
  // starts from.
  if (!context_) {
    dlclose(library_);
    library_ = nullptr;
    Raise(kInvalidParameter, std::string(method) + ": Failed to create context");
  }
}

// Runs from the destructor. It frees the context through the library only when both exist, then
// closes the library and nulls both pointers, so a second call only does the null checks.
void TPdfDraw::FreeContext() {
  if (library_ && context_) {
    try {
      ClearLastError();
      // Invoke reaches GetProc, which calls EnsureContext; that returns at once here because
      // library_ is set, so freeing never reloads the library.
      Invoke<int>("pdfdraw_FreeContext");
    } catch (...) {
      // Freeing goes on whatever the library answers.
    }
  }
  // The library is closed even when the context was never made or freeing it threw.
  if (library_) dlclose(library_);
  library_ = nullptr;
  context_ = nullptr;
}

// Looks up an entry point by name on every call, with nothing cached, so each method costs one
// dlsym. EnsureContext runs first, so a lookup on a fresh object loads the library.
void* TPdfDraw::GetProc(const char* procIdent) {
  constexpr const char* kName = "TPdfDraw::GetProc";
  EnsureContext(kName);
  if (!procIdent) RaiseAssertion(kName, "pProcIdent != NULL");
  if (!library_) RaiseAssertion(kName, "lib != NULL");
  void* proc = dlsym(library_, procIdent);
  // An entry point the loaded library does not export is reported by name, e.g.
  // "TPdfDraw::GetProc: Proc 'pdfdraw_X' not found".
  if (!proc) Raise(kInvalidParameter, std::string(kName) + ": Proc '" + procIdent + "' not found");
  return proc;
}

// The user callback runs after the error is recorded on the object, from inside whichever library
// call reported it; a null callback turns it off.
void TPdfDraw::SetOnError(ErrorCallback callback, void* data) {
  on_error_ = callback;
  on_error_data_ = data;
}

// The copy is made before the old message is freed, so message may even point into
// last_error_message_ itself without being read after it is freed.
void TPdfDraw::SetLastError(std::uint32_t code, const char* message) {
  char* copy = CopyText(message);
  std::free(last_error_message_);
  last_error_message_ = copy;
  last_error_code_ = code;
}

// Invoke calls this before every entry point, so a message left by an earlier call is never
// reported for a later one.
void TPdfDraw::ClearLastError() {
  std::free(last_error_message_);
  last_error_message_ = nullptr;
  last_error_code_ = 0;
}

// The static function handed to the library when the context is created; userData is the TPdfDraw
// passed with it there. Null user data is raised as an assertion.
void TPdfDraw::pdfdrawError(std::uint32_t code, const char* message, void* userData) {
  if (!userData) RaiseAssertion("TPdfDraw::pdfdrawError", "user_data != NULL");
  auto* self = static_cast<TPdfDraw*>(userData);
  self->SetLastError(code, message);
  // The message pointer is passed on as the library gave it; the object's own copy is what
  // FailCall reports later.
  if (self->on_error_) self->on_error_(code, message, self->on_error_data_);
}

// The first step of every library method; since it may load the library and create the context,
// any method can be the first one called on a new object.
void TPdfDraw::Begin(const char* method) {
  EnsureContext(method);
  if (!library_) RaiseAssertion(method, "lib != NULL");
}

// Precondition check that runs before a call reaches the library; test is the text shown in the
// message, written as the condition that should have held.
void TPdfDraw::Require(const char* method, bool ok, const char* test) {
  if (!ok) RaiseAssertion(method, test);
}

// The checks run in order and each raises before the next, so from->context_ is read only after
// from is known to be non-null. The other object must already have a context, meaning one of its
// methods has run; this method never loads it.
void TPdfDraw::RequireOther(const char* method, const TPdfDraw* from) {
  Require(method, from != nullptr, "from != NULL");
  Require(method, from != this, "from != this");
  Require(method, from->context_ != nullptr, "from->context != NULL");
}

// Prefers the library's own message and code, which pdfdrawError recorded during the failed call.
// Without a message it raises a generic text with last_error_code_, which is 0 unless the library
// reported a code with a null message.
void TPdfDraw::FailCall(const char* method) {
  if (last_error_message_) Raise(last_error_code_, last_error_message_);
  Raise(last_error_code_, std::string("Failed to call '") + method + "'");
}

// ---- the calling shapes ----

template <typename Result, typename... Args>
Result TPdfDraw::Invoke(const char* procIdent, Args... args) {
  // Clears the last error before the call so that FailCall sees only what this call reported.
  ClearLastError();
  using Proc = Result (*)(void*, Args...);
  auto proc = reinterpret_cast<Proc>(GetProc(procIdent));
  // The context goes first, then the arguments with exactly the types deduced at the call site, so
  // callers convert before passing, as Byte and the milli lambda do.
  return proc(context_, args...);
}

// A plain call: a zero result (false, no identifier, no pointer) fails.
template <typename Result, typename... Args>
Result TPdfDraw::PlainCall(const char* method, const char* procIdent, Args... args) {
  // Serves entry points that signal failure with a zero result; a nonzero result is returned as it
  // came, such as a page pointer from AddPage or an identifier from FinishResource.
  const Result result = Invoke<Result>(procIdent, args...);
  if (!result) FailCall(method);
  return result;
}

// A value through an out-parameter, the last argument.
template <typename Value, typename... Args>
Value TPdfDraw::ValueCall(const char* method, const char* procIdent, Value initial, Args... args) {
  // The out-parameter starts at initial, so a successful call that never writes it returns
  // initial: -1 in CreateSignature and 0 elsewhere. The entry point's own int result only tells
  // success from failure.
  Value value = initial;
  if (!Invoke<int>(procIdent, args..., &value)) FailCall(method);
  return value;
}

// A text in two calls: the first asks for its length, the second fills a buffer of one more.
template <typename Char, typename Arg>
std::basic_string<Char> TPdfDraw::TextCall(const char* method, const char* procIdent, Arg arg) {
  // Example: the library answers length 5 on the first call; capacity becomes 6, a zeroed buffer
  // of 6 characters goes out with length 6, and at most 5 characters are kept.
  std::uint32_t length = 0;
  if (!Invoke<int>(procIdent, arg, static_cast<Char*>(nullptr), &length)) FailCall(method);
  // UINT32_MAX is refused because adding one for the terminator would wrap around to 0.
  if (length == UINT32_MAX) Raise(kInvalidParameter, std::string(method) + ": Out of memory!");
  const std::uint32_t capacity = ++length;
  // calloc zero-fills, so if the library writes fewer characters than it announced, the text still
  // stops at the first zero.
  Char* buffer = static_cast<Char*>(std::calloc(capacity, sizeof(Char)));
  if (!buffer) Raise(kInvalidParameter, std::string(method) + ": Out of memory!");
  std::basic_string<Char> text;
  try {
    // On the second call, length carries the buffer size in and the written length out.
    if (!Invoke<int>(procIdent, arg, buffer, &length)) FailCall(method);
    // The text ends at the length the library gives back, but never past the buffer, whatever
    // that length says.
    const std::uint32_t bound = std::min(length, capacity - 1);
    std::size_t n = 0;
    while (n < bound && buffer[n] != 0) ++n;
    text.assign(buffer, n);
  } catch (...) {
    // The buffer is plain malloc'd memory owned by no object, so it is freed by hand on both the
    // throwing path and the normal path.
    std::free(buffer);
    throw;
  }
  std::free(buffer);
  return text;
}

// A data query: false is an answer, not a failure.
template <typename... Args>
bool TPdfDraw::DataQuery(const char* procIdent, Args... args) {
  // No FailCall here: a zero answer goes back to the caller as false, and any error the library
  // reported during the call is still in the last-error fields.
  return Invoke<int>(procIdent, args...) != 0;
}

// ---- unit conversions ----

double TPdfDraw::MillimetresToUnit(double value) {
  // Each conversion asks the library for the current unit, so it loads the library if needed and
  // throws on the same failures as GetUnit.
  const double mm = MillimetresPerUnit(GetUnit());
  // Example: with kInch set, 50.8 mm becomes 50.8 / 25.4 = 2 units.
  return mm > 0 ? value / mm : value;
}

double TPdfDraw::UnitToMillimetres(double value) {
  // Example: with kTenthMillimetre set, 25 units become 25 * 0.1 = 2.5 mm.
  const double mm = MillimetresPerUnit(GetUnit());
  return mm > 0 ? value * mm : value;
}

double TPdfDraw::InchesToUnit(double value) {
  const double mm = MillimetresPerUnit(GetUnit());
  // Inches pass through millimetres: with kMillimetre set, 2 inches give 2 * 25.4 / 1 = 50.8
  // units.
  return mm > 0 ? value * 25.4 / mm : value;
}

double TPdfDraw::UnitToInches(double value) {
  // Example: with kTenthMillimetre set, 254 units give 254 * 0.1 / 25.4 = 1 inch.
  const double mm = MillimetresPerUnit(GetUnit());
  return mm > 0 ? value * mm / 25.4 : value;
}

// ---- the library methods ----

void TPdfDraw::CreateFileDocumentW(const wchar_t* fileName) {
  constexpr const char* kName = "TPdfDraw::CreateFileDocumentW";
  Begin(kName);
  PlainCall<int>(kName, "pdfdraw_CreateFileDocumentW", fileName);
}

void TPdfDraw::CreateFileDocument(const char* fileName) {
  constexpr const char* kName = "TPdfDraw::CreateFileDocument";
  Begin(kName);
  PlainCall<int>(kName, "pdfdraw_CreateFileDocument", fileName);
}

void TPdfDraw::CreateMemDocument() {
  constexpr const char* kName = "TPdfDraw::CreateMemDocument";
  Begin(kName);
  // Only the zero or nonzero result is checked; the new document lives inside the library's
  // context.
  PlainCall<int>(kName, "pdfdraw_CreateMemDocument");
}

void TPdfDraw::LoadFromFileW(const wchar_t* fileName, bool readOnly) {
  constexpr const char* kName = "TPdfDraw::LoadFromFileW";
  Begin(kName);
  Require(kName, fileName != nullptr, "fileName != NULL");
  // readOnly is sent as the int 0 or 1 through Byte, not as a C++ bool.
  PlainCall<int>(kName, "pdfdraw_LoadFromFileW", fileName, Byte(readOnly));
}

bool TPdfDraw::SaveToData(void* data, std::uint32_t* dataLength) {
  constexpr const char* kName = "TPdfDraw::SaveToData";
  Begin(kName);
  Require(kName, dataLength != nullptr, "dataLength != NULL");
  // The arguments pass through unchanged; how data and *dataLength are read and written is up to
  // the entry point, and a false answer does not raise.
  return DataQuery("pdfdraw_SaveToData", data, dataLength);
}

void TPdfDraw::SaveToFileW(const wchar_t* fileName) {
  constexpr const char* kName = "TPdfDraw::SaveToFileW";
  Begin(kName);
  Require(kName, fileName != nullptr, "fileName != NULL");
  PlainCall<int>(kName, "pdfdraw_SaveToFileW", fileName);
}

void TPdfDraw::Close() {
  Begin("TPdfDraw::Close");
  // The result is ignored, so Close never raises for a failed close; it can still raise when the
  // library can't be loaded or the entry point is missing.
  Invoke<int>("pdfdraw_Close");
}

int TPdfDraw::GetUnit() {
  constexpr const char* kName = "TPdfDraw::GetUnit";
  Begin(kName);
  const int unit = Invoke<int>("pdfdraw_GetUnit");
  // A unit outside kMillimetre..kThousandthInch is treated as a failed call, so callers only ever
  // get a unit within that range.
  if (unit < kMillimetre || unit > kThousandthInch) FailCall(kName);
  return unit;
}

void TPdfDraw::SetUnit(int unit) {
  constexpr const char* kName = "TPdfDraw::SetUnit";
  Begin(kName);
  // The unit is passed on unchecked; any refusal comes from the library's zero answer, which
  // PlainCall raises.
  PlainCall<int>(kName, "pdfdraw_SetUnit", unit);
}

void* TPdfDraw::AddPage(int widthUnits, int heightUnits, int widthPixels, int heightPixels,
                        int flags) {
  constexpr const char* kName = "TPdfDraw::AddPage";
  Begin(kName);
  // A null pointer signals failure and raises; a non-null one is returned unchanged.
  return PlainCall<void*>(kName, "pdfdraw_AddPage", widthUnits, heightUnits, widthPixels,
                          heightPixels, flags);
}

void TPdfDraw::FinishPage(void* hDC) {
  constexpr const char* kName = "TPdfDraw::FinishPage";
  Begin(kName);
  // A null handle is refused here and never reaches the library.
  Require(kName, hDC != nullptr, "hDC != NULL");
  PlainCall<int>(kName, "pdfdraw_FinishPage", hDC);
}

int TPdfDraw::GetPageCount() {
  constexpr const char* kName = "TPdfDraw::GetPageCount";
  Begin(kName);
  // The count comes through the out-parameter; the int result only reports success.
  return ValueCall<int>(kName, "pdfdraw_GetPageCount", 0);
}

void TPdfDraw::AddPagesFrom(TPdfDraw* from) {
  constexpr const char* kName = "TPdfDraw::AddPagesFrom";
  Begin(kName);
  RequireOther(kName, from);
  // Only from's context pointer goes to the library; from itself is not otherwise touched.
  PlainCall<int>(kName, "pdfdraw_AddPagesFrom", from->context_);
}

void TPdfDraw::DrawResourceWithMatrix(int resource, double m11, double m12, double m21, double m22,
                                      double dx, double dy) {
  constexpr const char* kName = "TPdfDraw::DrawResourceWithMatrix";
  Begin(kName);
  // The library takes the matrix in thousandths, cut toward zero.
  const auto milli = [](double v) { return static_cast<int>(v * 1000); };
  PlainCall<int>(kName, "pdfdraw_DrawResourceWithMatrix", resource, milli(m11), milli(m12),
                 milli(m21), milli(m22), milli(dx), milli(dy));
}

// Returns the library's nonzero identifier for the new entry; an answer of 0 raises.
int TPdfDraw::CreateBookmarkRoot(const wchar_t* title, std::uint32_t color, int flags) {
  constexpr const char* kName = "TPdfDraw::CreateBookmarkRoot";
  Begin(kName);
  Require(kName, title != nullptr, "title != NULL");
  // The colour goes as three values whose low bytes are red, green and blue.
  return PlainCall<int>(kName, "pdfdraw_CreateBookmarkRoot", title, color, color >> 8, color >> 16,
                        flags);
}

std::wstring TPdfDraw::GetDocumentInfo(const wchar_t* name) {
  constexpr const char* kName = "TPdfDraw::GetDocumentInfo";
  Begin(kName);
  Require(kName, name != nullptr, "name != NULL");
  // Reads a named information entry in two calls through TextCall; a failed call raises and does
  // not give an empty text.
  return TextCall<wchar_t>(kName, "pdfdraw_GetDocumentInfo", name);
}

void TPdfDraw::SetDocumentInfo(const wchar_t* name, const wchar_t* value) {
  constexpr const char* kName = "TPdfDraw::SetDocumentInfo";
  Begin(kName);
  Require(kName, name != nullptr, "name != NULL");
  Require(kName, value != nullptr, "value != NULL");
  PlainCall<int>(kName, "pdfdraw_SetDocumentInfo", name, value);
}

std::string TPdfDraw::GetSignatureName(int signature) {
  constexpr const char* kName = "TPdfDraw::GetSignatureName";
  Begin(kName);
  // Signature names come back as narrow text, while the reason and location come back wide.
  return TextCall<char>(kName, "pdfdraw_GetSignatureName", signature);
}

// Example: kind 2 is sent as 2, while kind 3 or -1 is sent as 0.
void TPdfDraw::SetSignatureAppearance(int signature, int kind) {
  constexpr const char* kName = "TPdfDraw::SetSignatureAppearance";
  Begin(kName);
  // Kinds 1 and 2 are the library's; anything else asks for none.
  PlainCall<int>(kName, "pdfdraw_SetSignatureAppearance", signature,
                 kind == 1 || kind == 2 ? kind : 0);
}

int TPdfDraw::GetEmbeddedFileCount() {
  Begin("TPdfDraw::GetEmbeddedFileCount");
  // The count is returned without any failure test, so a zero or negative answer comes back as it
  // is.
  return Invoke<int>("pdfdraw_GetEmbeddedFileCount");
}

// ---- documents ----

void TPdfDraw::LoadFromFile(const char* fileName, bool readOnly) {
  constexpr const char* kName = "TPdfDraw::LoadFromFile";
  Begin(kName);
  Require(kName, fileName != nullptr, "fileName != NULL");
  PlainCall<int>(kName, "pdfdraw_LoadFromFile", fileName, Byte(readOnly));
}

void TPdfDraw::LoadFromData(const void* data, std::uint32_t dataLength, bool readOnly) {
  constexpr const char* kName = "TPdfDraw::LoadFromData";
  Begin(kName);
  Require(kName, data != nullptr, "data != NULL");
  // Only the pointer is checked; dataLength goes as given, so a non-null pointer with length 0
  // still reaches the library.
  PlainCall<int>(kName, "pdfdraw_LoadFromData", data, dataLength, Byte(readOnly));
}

void TPdfDraw::SaveToFile(const char* fileName) {
  constexpr const char* kName = "TPdfDraw::SaveToFile";
  Begin(kName);
  Require(kName, fileName != nullptr, "fileName != NULL");
  PlainCall<int>(kName, "pdfdraw_SaveToFile", fileName);
}

void TPdfDraw::PrepareEncryption(const wchar_t* userPassword, const wchar_t* ownerPassword,
                                 std::uint32_t permissions) {
  constexpr const char* kName = "TPdfDraw::PrepareEncryption";
  Begin(kName);
  // Neither password is tested for null; both pointers and the permission bits are passed on
  // unchanged.
  PlainCall<int>(kName, "pdfdraw_PrepareEncryption", userPassword, ownerPassword, permissions);
}

void* TPdfDraw::GetLowLevelDocument() {
  constexpr const char* kName = "TPdfDraw::GetLowLevelDocument";
  Begin(kName);
  // A null answer raises; the pointer is returned without being looked into.
  return PlainCall<void*>(kName, "pdfdraw_GetLowLevelDocument");
}

void TPdfDraw::DrawDebugPage(const char* filename) {
  constexpr const char* kName = "TPdfDraw::DrawDebugPage";
  Begin(kName);
  Require(kName, filename != nullptr, "filename != NULL");
  PlainCall<int>(kName, "pdfdraw_DrawDebugPage", filename);
}

// ---- pages ----

void* TPdfDraw::InsertPage(int index, int widthUnits, int heightUnits, int widthPixels,
                           int heightPixels, int flags) {
  constexpr const char* kName = "TPdfDraw::InsertPage";
  Begin(kName);
  // Takes the same arguments as AddPage plus the index to insert at, and follows the same rule
  // that null means failure.
  return PlainCall<void*>(kName, "pdfdraw_InsertPage", index, widthUnits, heightUnits, widthPixels,
                          heightPixels, flags);
}

void* TPdfDraw::UpdatePage(int index) {
  constexpr const char* kName = "TPdfDraw::UpdatePage";
  Begin(kName);
  // Returns a pointer for the page at index; null raises, as with AddPage.
  return PlainCall<void*>(kName, "pdfdraw_UpdatePage", index);
}

void TPdfDraw::DeletePage(int index) {
  constexpr const char* kName = "TPdfDraw::DeletePage";
  Begin(kName);
  PlainCall<int>(kName, "pdfdraw_DeletePage", index);
}

void TPdfDraw::GetPageSize(int index, double* width_u, double* height_u) {
  constexpr const char* kName = "TPdfDraw::GetPageSize";
  Begin(kName);
  Require(kName, width_u != nullptr, "width_u != NULL");
  Require(kName, height_u != nullptr, "height_u != NULL");
  // Both out-pointers must be non-null; only the int result of the call is tested.
  PlainCall<int>(kName, "pdfdraw_GetPageSize", index, width_u, height_u);
}

void TPdfDraw::SetPageRotation(int index, int degrees) {
  constexpr const char* kName = "TPdfDraw::SetPageRotation";
  Begin(kName);
  PlainCall<int>(kName, "pdfdraw_SetPageRotation", index, degrees);
}

int TPdfDraw::GetPageRotation(int index) {
  constexpr const char* kName = "TPdfDraw::GetPageRotation";
  Begin(kName);
  // index comes before the out-parameter, which ValueCall always appends last.
  return ValueCall<int>(kName, "pdfdraw_GetPageRotation", 0, index);
}

void TPdfDraw::InsertPageFrom(int index, TPdfDraw* from, int fromIndex) {
  constexpr const char* kName = "TPdfDraw::InsertPageFrom";
  Begin(kName);
  RequireOther(kName, from);
  // The arguments go as index, then from's context, then fromIndex.
  PlainCall<int>(kName, "pdfdraw_InsertPageFrom", index, from->context_, fromIndex);
}

// ---- resources ----

void* TPdfDraw::AddResource(int widthUnits, int heightUnits, int widthPixels, int heightPixels) {
  constexpr const char* kName = "TPdfDraw::AddResource";
  Begin(kName);
  return PlainCall<void*>(kName, "pdfdraw_AddResource", widthUnits, heightUnits, widthPixels,
                          heightPixels);
}

// A zero answer raises, so a value returned from here is never 0.
int TPdfDraw::FinishResource(void* hDC) {
  constexpr const char* kName = "TPdfDraw::FinishResource";
  Begin(kName);
  Require(kName, hDC != nullptr, "hDC != NULL");
  return PlainCall<int>(kName, "pdfdraw_FinishResource", hDC);
}

int TPdfDraw::PageToResource(int index) {
  constexpr const char* kName = "TPdfDraw::PageToResource";
  Begin(kName);
  return PlainCall<int>(kName, "pdfdraw_PageToResource", index);
}

int TPdfDraw::AddPageFromAsResource(TPdfDraw* from, int fromIndex, bool keepRotation) {
  constexpr const char* kName = "TPdfDraw::AddPageFromAsResource";
  Begin(kName);
  RequireOther(kName, from);
  // keepRotation is sent as the int 0 or 1 through Byte.
  return PlainCall<int>(kName, "pdfdraw_AddPageFromAsResource", from->context_, fromIndex,
                        Byte(keepRotation));
}

void TPdfDraw::GetResourceSize(int resource, double* width_u, double* height_u) {
  constexpr const char* kName = "TPdfDraw::GetResourceSize";
  Begin(kName);
  Require(kName, width_u != nullptr, "width_u != NULL");
  Require(kName, height_u != nullptr, "height_u != NULL");
  PlainCall<int>(kName, "pdfdraw_GetResourceSize", resource, width_u, height_u);
}

void TPdfDraw::DrawResource(int resource, int x, int y) {
  constexpr const char* kName = "TPdfDraw::DrawResource";
  Begin(kName);
  // The coordinates are passed as whole ints, while DrawResourceWithMatrix scales its doubles to
  // thousandths.
  PlainCall<int>(kName, "pdfdraw_DrawResource", resource, x, y);
}

// ---- outline and links ----

int TPdfDraw::CreateBookmarkChild(int parent, const wchar_t* title, std::uint32_t color,
                                  int flags) {
  constexpr const char* kName = "TPdfDraw::CreateBookmarkChild";
  Begin(kName);
  Require(kName, title != nullptr, "title != NULL");
  // Example: red 0x10, green 0x20 and blue 0x30 packed as 0x302010 go out as 0x302010, 0x3020 and
  // 0x30, whose low bytes are 0x10, 0x20 and 0x30; the higher bits are passed along, not masked.
  return PlainCall<int>(kName, "pdfdraw_CreateBookmarkChild", parent, title, color, color >> 8,
                        color >> 16, flags);
}

int TPdfDraw::CreateBookmarkSibling(int bookmark, const wchar_t* title, std::uint32_t color,
                                    int flags) {
  constexpr const char* kName = "TPdfDraw::CreateBookmarkSibling";
  Begin(kName);
  Require(kName, title != nullptr, "title != NULL");
  // The colour is split the same way as in CreateBookmarkChild.
  return PlainCall<int>(kName, "pdfdraw_CreateBookmarkSibling", bookmark, title, color, color >> 8,
                        color >> 16, flags);
}

int TPdfDraw::CreateLinkAnnotation(int left, int top, int right, int bottom, const wchar_t* uri) {
  constexpr const char* kName = "TPdfDraw::CreateLinkAnnotation";
  Begin(kName);
  // The rectangle's four values and uri pass on unchanged; the library's nonzero answer is
  // returned, and 0 raises.
  return PlainCall<int>(kName, "pdfdraw_CreateLinkAnnotation", left, top, right, bottom, uri);
}

// ---- document information ----

bool TPdfDraw::GetDocumentInfoExists(const wchar_t* name) {
  constexpr const char* kName = "TPdfDraw::GetDocumentInfoExists";
  Begin(kName);
  Require(kName, name != nullptr, "name != NULL");
  // Presence comes through the out-parameter, so a missing entry gives false and no raise; a
  // failed call still raises.
  return ValueCall<int>(kName, "pdfdraw_GetDocumentInfoExists", 0, name) != 0;
}

// ---- embedded files ----

int TPdfDraw::EmbedFileW(const wchar_t* fileName) {
  constexpr const char* kName = "TPdfDraw::EmbedFileW";
  Begin(kName);
  Require(kName, fileName != nullptr, "fileName != NULL");
  // Returns the library's nonzero answer; 0 raises.
  return PlainCall<int>(kName, "pdfdraw_EmbedFileW", fileName);
}

int TPdfDraw::EmbedFile(const char* fileName) {
  constexpr const char* kName = "TPdfDraw::EmbedFile";
  Begin(kName);
  Require(kName, fileName != nullptr, "fileName != NULL");
  return PlainCall<int>(kName, "pdfdraw_EmbedFile", fileName);
}

int TPdfDraw::EmbedDataW(const wchar_t* name, const void* data, std::uint32_t dataLength) {
  constexpr const char* kName = "TPdfDraw::EmbedDataW";
  Begin(kName);
  Require(kName, data != nullptr, "data != NULL");
  // Only data is tested; name passes to the library as given, null included.
  return PlainCall<int>(kName, "pdfdraw_EmbedDataW", name, data, dataLength);
}

int TPdfDraw::EmbedData(const char* name, const void* data, std::uint32_t dataLength) {
  constexpr const char* kName = "TPdfDraw::EmbedData";
  Begin(kName);
  Require(kName, data != nullptr, "data != NULL");
  return PlainCall<int>(kName, "pdfdraw_EmbedData", name, data, dataLength);
}

std::wstring TPdfDraw::GetEmbeddedFileNameW(int index) {
  constexpr const char* kName = "TPdfDraw::GetEmbeddedFileNameW";
  Begin(kName);
  // The wide and narrow names both go through the two-call TextCall, with the embedded file's
  // index as its argument.
  return TextCall<wchar_t>(kName, "pdfdraw_GetEmbeddedFileNameW", index);
}

std::string TPdfDraw::GetEmbeddedFileName(int index) {
  constexpr const char* kName = "TPdfDraw::GetEmbeddedFileName";
  Begin(kName);
  return TextCall<char>(kName, "pdfdraw_GetEmbeddedFileName", index);
}

bool TPdfDraw::GetEmbeddedFileData(int index, void* data, std::uint32_t* dataLength) {
  constexpr const char* kName = "TPdfDraw::GetEmbeddedFileData";
  Begin(kName);
  Require(kName, dataLength != nullptr, "dataLength != NULL");
  // index comes before the buffer and the length pointer, the order in which DataQuery passes them
  // on.
  return DataQuery("pdfdraw_GetEmbeddedFileData", index, data, dataLength);
}

// ---- signatures ----

bool TPdfDraw::GetDocumentIsSigned() {
  constexpr const char* kName = "TPdfDraw::GetDocumentIsSigned";
  Begin(kName);
  // The flag arrives through the out-parameter and becomes a bool; a call that succeeds without
  // writing it gives false.
  return ValueCall<int>(kName, "pdfdraw_GetDocumentIsSigned", 0) != 0;
}

int TPdfDraw::GetSignatureCount() {
  constexpr const char* kName = "TPdfDraw::GetSignatureCount";
  Begin(kName);
  return ValueCall<int>(kName, "pdfdraw_GetSignatureCount", 0);
}

int TPdfDraw::CreateSignature(const char* name) {
  constexpr const char* kName = "TPdfDraw::CreateSignature";
  Begin(kName);
  Require(kName, name != nullptr, "name != NULL");
  // The out-parameter starts at -1, not 0, so a call that succeeds without writing it returns -1.
  return ValueCall<int>(kName, "pdfdraw_CreateSignature", -1, name);
}

bool TPdfDraw::GetSignatureHasData(int signature) {
  constexpr const char* kName = "TPdfDraw::GetSignatureHasData";
  Begin(kName);
  return ValueCall<int>(kName, "pdfdraw_GetSignatureHasData", 0, signature) != 0;
}

bool TPdfDraw::GetSignatureData(int signature, void* data, std::uint32_t* dataLength) {
  constexpr const char* kName = "TPdfDraw::GetSignatureData";
  Begin(kName);
  Require(kName, dataLength != nullptr, "dataLength != NULL");
  return DataQuery("pdfdraw_GetSignatureData", signature, data, dataLength);
}

bool TPdfDraw::GetSignatureRanges(int signature, std::uint32_t* ranges,
                                  std::uint32_t* pRangesArrayLength) {
  constexpr const char* kName = "TPdfDraw::GetSignatureRanges";
  Begin(kName);
  Require(kName, pRangesArrayLength != nullptr, "pRangesArrayLength != NULL");
  return DataQuery("pdfdraw_GetSignatureRanges", signature, ranges, pRangesArrayLength);
}

std::int64_t TPdfDraw::GetSignatureDate(int signature) {
  constexpr const char* kName = "TPdfDraw::GetSignatureDate";
  Begin(kName);
  // The date is a 64-bit value read through the out-parameter; it is 0 when the library leaves it
  // untouched.
  return ValueCall<std::int64_t>(kName, "pdfdraw_GetSignatureDate", 0, signature);
}

void TPdfDraw::SetSignatureDate(int signature, std::int64_t date) {
  constexpr const char* kName = "TPdfDraw::SetSignatureDate";
  Begin(kName);
  // The date is passed by value as std::int64_t, the same type GetSignatureDate returns.
  PlainCall<int>(kName, "pdfdraw_SetSignatureDate", signature, date);
}

std::wstring TPdfDraw::GetSignatureReason(int signature) {
  constexpr const char* kName = "TPdfDraw::GetSignatureReason";
  Begin(kName);
  return TextCall<wchar_t>(kName, "pdfdraw_GetSignatureReason", signature);
}

void TPdfDraw::SetSignatureReason(int signature, const wchar_t* reason) {
  constexpr const char* kName = "TPdfDraw::SetSignatureReason";
  Begin(kName);
  PlainCall<int>(kName, "pdfdraw_SetSignatureReason", signature, reason);
}

std::wstring TPdfDraw::GetSignatureLocation(int signature) {
  constexpr const char* kName = "TPdfDraw::GetSignatureLocation";
  Begin(kName);
  return TextCall<wchar_t>(kName, "pdfdraw_GetSignatureLocation", signature);
}

void TPdfDraw::SetSignatureLocation(int signature, const wchar_t* location) {
  constexpr const char* kName = "TPdfDraw::SetSignatureLocation";
  Begin(kName);
  PlainCall<int>(kName, "pdfdraw_SetSignatureLocation", signature, location);
}

std::string TPdfDraw::GetSignatureCreator(int signature) {
  constexpr const char* kName = "TPdfDraw::GetSignatureCreator";
  Begin(kName);
  return TextCall<char>(kName, "pdfdraw_GetSignatureCreator", signature);
}

void TPdfDraw::SetSignatureCreator(int signature, const char* creator) {
  constexpr const char* kName = "TPdfDraw::SetSignatureCreator";
  Begin(kName);
  PlainCall<int>(kName, "pdfdraw_SetSignatureCreator", signature, creator);
}

void TPdfDraw::SetSignatureSize(int signature, std::uint32_t bytes) {
  constexpr const char* kName = "TPdfDraw::SetSignatureSize";
  Begin(kName);
  // bytes is passed as an unsigned 32-bit count, unchecked.
  PlainCall<int>(kName, "pdfdraw_SetSignatureSize", signature, bytes);
}

int TPdfDraw::AddSignerPFX(const void* data, std::uint32_t dataLength, const wchar_t* password) {
  constexpr const char* kName = "TPdfDraw::AddSignerPFX";
  Begin(kName);
  // The certificate data and the password pass on unchecked; a zero answer raises.
  return PlainCall<int>(kName, "pdfdraw_AddSignerPFX", data, dataLength, password);
}

int TPdfDraw::AddSignerPEM(const char* certificate, const char* privateKey, const char* password) {
  constexpr const char* kName = "TPdfDraw::AddSignerPEM";
  Begin(kName);
  return PlainCall<int>(kName, "pdfdraw_AddSignerPEM", certificate, privateKey, password);
}

void TPdfDraw::SaveToFileWithSign(const char* fileName) {
  constexpr const char* kName = "TPdfDraw::SaveToFileWithSign";
  Begin(kName);
  Require(kName, fileName != nullptr, "fileName != NULL");
  PlainCall<int>(kName, "pdfdraw_SaveToFileWithSign", fileName);
}

void TPdfDraw::SaveToFileWithSignW(const wchar_t* fileName) {
  constexpr const char* kName = "TPdfDraw::SaveToFileWithSignW";
  Begin(kName);
  Require(kName, fileName != nullptr, "fileName != NULL");
  PlainCall<int>(kName, "pdfdraw_SaveToFileWithSignW", fileName);
}

bool TPdfDraw::SaveToDataWithSign(void* data, std::uint32_t* dataLength) {
  constexpr const char* kName = "TPdfDraw::SaveToDataWithSign";
  Begin(kName);
  Require(kName, dataLength != nullptr, "dataLength != NULL");
  return DataQuery("pdfdraw_SaveToDataWithSign", data, dataLength);
}

void TPdfDraw::SaveToFileWithSignManual(const char* fileName,
                                        AppendSignatureData appendSignatureData,
                                        FinishSignature finishSignature, void* userData) {
  constexpr const char* kName = "TPdfDraw::SaveToFileWithSignManual";
  Begin(kName);
  Require(kName, fileName != nullptr, "fileName != NULL");
  Require(kName, appendSignatureData != nullptr, "appendSignatureData != NULL");
  Require(kName, finishSignature != nullptr, "finishSignature != NULL");
  // Both callbacks must be non-null; userData may be null and is passed along as given.
  PlainCall<int>(kName, "pdfdraw_SaveToFileWithSignManual", fileName, appendSignatureData,
                 finishSignature, userData);
}

void TPdfDraw::SaveToFileWithSignManualW(const wchar_t* fileName,
                                         AppendSignatureData appendSignatureData,
                                         FinishSignature finishSignature, void* userData) {
  constexpr const char* kName = "TPdfDraw::SaveToFileWithSignManualW";
  Begin(kName);
  Require(kName, fileName != nullptr, "fileName != NULL");
  Require(kName, appendSignatureData != nullptr, "appendSignatureData != NULL");
  Require(kName, finishSignature != nullptr, "finishSignature != NULL");
  PlainCall<int>(kName, "pdfdraw_SaveToFileWithSignManualW", fileName, appendSignatureData,
                 finishSignature, userData);
}

bool TPdfDraw::SaveToDataWithSignManual(AppendSignatureData appendSignatureData,
                                        FinishSignature finishSignature, void* userData, void* data,
                                        std::uint32_t* dataLength) {
  constexpr const char* kName = "TPdfDraw::SaveToDataWithSignManual";
  Begin(kName);
  Require(kName, appendSignatureData != nullptr, "appendSignatureData != NULL");
  Require(kName, finishSignature != nullptr, "finishSignature != NULL");
  Require(kName, dataLength != nullptr, "dataLength != NULL");
  // Unlike the file forms, this data form answers through DataQuery, so a false answer is returned
  // and not raised; the buffer and the length pointer come last.
  return DataQuery("pdfdraw_SaveToDataWithSignManual", appendSignatureData, finishSignature,
                   userData, data, dataLength);
}

}  // namespace pdfdraw
