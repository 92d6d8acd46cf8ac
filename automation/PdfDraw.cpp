#include "automation/PdfDraw.h"

#include <dlfcn.h>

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
constexpr const char* kOpenFailure = "Failed to open libpdfdraw.so.2";
constexpr const char* kVersionFailure =
    "This PdfDraw class is not designed for API version of libpdfdraw.so.2";

std::mutex g_pathMutex;
std::string g_pathOverride;

char* CopyText(const char* text) {
  if (!text) return nullptr;
  const std::size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(n));
  if (copy) std::memcpy(copy, text, n);
  return copy;
}

[[noreturn]] void Raise(std::uint32_t code, const std::string& text) {
  throw TPdfDrawException(code, text.c_str());
}

[[noreturn]] void RaiseAssertion(const char* method, const char* test) {
  Raise(kInvalidParameter, std::string(method) + ": Assertion '" + test + "' failed");
}

void* OpenLibrary() {
  const std::string chosen = LibraryPath();
  if (!chosen.empty()) return dlopen(chosen.c_str(), RTLD_NOW | RTLD_LOCAL);
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const std::filesystem::path folder = program.parent_path();
    for (const std::filesystem::path& candidate :
         {folder / kLibraryName, folder.parent_path() / "lib" / kLibraryName}) {
      if (!std::filesystem::exists(candidate, error)) continue;
      if (void* library = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) return library;
    }
  }
  return dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
}

// Millimetres in one unit of each kind 1..8; 0 for an unknown unit.
double MillimetresPerUnit(int unit) {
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
      return 0.0;
  }
}

}  // namespace

void SetLibraryPathOverride(const std::string& path) {
  const std::lock_guard<std::mutex> lock(g_pathMutex);
  g_pathOverride = path;
}

std::string LibraryPath() {
  const std::lock_guard<std::mutex> lock(g_pathMutex);
  return g_pathOverride;
}

// ---- the exception ----

TPdfDrawException::TPdfDrawException(std::uint32_t code, const char* message)
    : code_(code), message_(CopyText(message)) {}

TPdfDrawException::TPdfDrawException(const TPdfDrawException& other)
    : code_(other.code_), message_(CopyText(other.message_)) {}

TPdfDrawException& TPdfDrawException::operator=(const TPdfDrawException& other) {
  if (this == &other) return *this;
  char* copy = CopyText(other.message_);
  std::free(message_);
  message_ = copy;
  code_ = other.code_;
  return *this;
}

TPdfDrawException::~TPdfDrawException() { std::free(message_); }

// ---- life cycle and support ----

TPdfDraw::~TPdfDraw() {
  FreeContext();
  std::free(last_error_message_);
}

void TPdfDraw::EnsureContext(const char* method) {
  if (library_) return;
  if (context_) RaiseAssertion(method, "context == NULL");
  library_ = OpenLibrary();
  if (!library_) Raise(kInvalidParameter, std::string(method) + ": " + kOpenFailure);
  // The version test: a library without its version function, or of another version than
  // 2.0 (any build), is not the one these calls were written for.
  using VersionProc = int (*)(unsigned*, unsigned*, unsigned*);
  auto version = reinterpret_cast<VersionProc>(dlsym(library_, kVersionProc));
  unsigned major = 0, minor = 0, build = 0;
  if (!version || !version(&major, &minor, &build) || major != 2 || minor != 0) {
    dlclose(library_);
    library_ = nullptr;
    Raise(kInvalidLibrary, std::string(method) + ": " + kVersionFailure);
  }
  ClearLastError();
  using CreateProc = void* (*)(ErrorCallback, void*);
  auto create = reinterpret_cast<CreateProc>(dlsym(library_, "pdfdraw_CreateContext"));
  context_ = create ? create(&TPdfDraw::pdfdrawError, this) : nullptr;
  if (!context_) {
    dlclose(library_);
    library_ = nullptr;
    Raise(kInvalidParameter, std::string(method) + ": Failed to create context");
  }
}

void TPdfDraw::FreeContext() {
  if (library_ && context_) {
    try {
      ClearLastError();
      Invoke<int>("pdfdraw_FreeContext");
    } catch (...) {
      // Freeing goes on whatever the library answers.
    }
  }
  if (library_) dlclose(library_);
  library_ = nullptr;
  context_ = nullptr;
}

void* TPdfDraw::GetProc(const char* procIdent) {
  constexpr const char* kName = "TPdfDraw::GetProc";
  EnsureContext(kName);
  if (!procIdent) RaiseAssertion(kName, "pProcIdent != NULL");
  if (!library_) RaiseAssertion(kName, "lib != NULL");
  void* proc = dlsym(library_, procIdent);
  if (!proc) Raise(kInvalidParameter, std::string(kName) + ": Proc '" + procIdent + "' not found");
  return proc;
}

void TPdfDraw::SetOnError(ErrorCallback callback, void* data) {
  on_error_ = callback;
  on_error_data_ = data;
}

void TPdfDraw::SetLastError(std::uint32_t code, const char* message) {
  char* copy = CopyText(message);
  std::free(last_error_message_);
  last_error_message_ = copy;
  last_error_code_ = code;
}

void TPdfDraw::ClearLastError() {
  std::free(last_error_message_);
  last_error_message_ = nullptr;
  last_error_code_ = 0;
}

void TPdfDraw::pdfdrawError(std::uint32_t code, const char* message, void* userData) {
  if (!userData) RaiseAssertion("TPdfDraw::pdfdrawError", "user_data != NULL");
  auto* self = static_cast<TPdfDraw*>(userData);
  self->SetLastError(code, message);
  if (self->on_error_) self->on_error_(code, message, self->on_error_data_);
}

void TPdfDraw::Begin(const char* method) {
  EnsureContext(method);
  if (!library_) RaiseAssertion(method, "lib != NULL");
}

void TPdfDraw::Require(const char* method, bool ok, const char* test) {
  if (!ok) RaiseAssertion(method, test);
}

void TPdfDraw::FailCall(const char* method) {
  if (last_error_message_) Raise(last_error_code_, last_error_message_);
  Raise(last_error_code_, std::string("Failed to call '") + method + "'");
}

// ---- the calling shapes ----

template <typename Result, typename... Args>
Result TPdfDraw::Invoke(const char* procIdent, Args... args) {
  ClearLastError();
  using Proc = Result (*)(void*, Args...);
  auto proc = reinterpret_cast<Proc>(GetProc(procIdent));
  return proc(context_, args...);
}

// A plain call: a zero result (false, no identifier, no pointer) fails.
template <typename Result, typename... Args>
Result TPdfDraw::PlainCall(const char* method, const char* procIdent, Args... args) {
  const Result result = Invoke<Result>(procIdent, args...);
  if (!result) FailCall(method);
  return result;
}

// A value through an out-parameter, the last argument.
template <typename Value, typename... Args>
Value TPdfDraw::ValueCall(const char* method, const char* procIdent, Value initial, Args... args) {
  Value value = initial;
  if (!Invoke<int>(procIdent, args..., &value)) FailCall(method);
  return value;
}

// A text in two calls: the first asks for its length, the second fills a buffer of one more.
template <typename Char, typename Arg>
std::basic_string<Char> TPdfDraw::TextCall(const char* method, const char* procIdent, Arg arg) {
  std::uint32_t length = 0;
  if (!Invoke<int>(procIdent, arg, static_cast<Char*>(nullptr), &length)) FailCall(method);
  ++length;
  Char* buffer = static_cast<Char*>(std::calloc(length, sizeof(Char)));
  if (!buffer) Raise(kInvalidParameter, std::string(method) + ": Out of memory!");
  std::basic_string<Char> text;
  try {
    if (!Invoke<int>(procIdent, arg, buffer, &length)) FailCall(method);
    std::size_t n = 0;
    while (n < length && buffer[n] != 0) ++n;
    text.assign(buffer, n);
  } catch (...) {
    std::free(buffer);
    throw;
  }
  std::free(buffer);
  return text;
}

// A data query: false is an answer, not a failure.
template <typename... Args>
bool TPdfDraw::DataQuery(const char* procIdent, Args... args) {
  return Invoke<int>(procIdent, args...) != 0;
}

// ---- unit conversions ----

double TPdfDraw::MillimetresToUnit(double value) {
  const double mm = MillimetresPerUnit(GetUnit());
  return mm > 0 ? value / mm : value;
}

double TPdfDraw::UnitToMillimetres(double value) {
  const double mm = MillimetresPerUnit(GetUnit());
  return mm > 0 ? value * mm : value;
}

double TPdfDraw::InchesToUnit(double value) {
  const double mm = MillimetresPerUnit(GetUnit());
  return mm > 0 ? value * 25.4 / mm : value;
}

double TPdfDraw::UnitToInches(double value) {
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
  PlainCall<int>(kName, "pdfdraw_CreateMemDocument");
}

void TPdfDraw::LoadFromFileW(const wchar_t* fileName, bool readOnly) {
  constexpr const char* kName = "TPdfDraw::LoadFromFileW";
  Begin(kName);
  Require(kName, fileName != nullptr, "fileName != NULL");
  PlainCall<int>(kName, "pdfdraw_LoadFromFileW", fileName,
                 static_cast<int>(static_cast<std::uint8_t>(readOnly)));
}

bool TPdfDraw::SaveToData(void* data, std::uint32_t* dataLength) {
  constexpr const char* kName = "TPdfDraw::SaveToData";
  Begin(kName);
  Require(kName, dataLength != nullptr, "dataLength != NULL");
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
  Invoke<int>("pdfdraw_Close");
}

int TPdfDraw::GetUnit() {
  constexpr const char* kName = "TPdfDraw::GetUnit";
  Begin(kName);
  const int unit = Invoke<int>("pdfdraw_GetUnit");
  if (unit < kMillimetre || unit > kThousandthInch) FailCall(kName);
  return unit;
}

void TPdfDraw::SetUnit(int unit) {
  constexpr const char* kName = "TPdfDraw::SetUnit";
  Begin(kName);
  PlainCall<int>(kName, "pdfdraw_SetUnit", unit);
}

void* TPdfDraw::AddPage(int widthUnits, int heightUnits, int widthPixels, int heightPixels,
                        int flags) {
  constexpr const char* kName = "TPdfDraw::AddPage";
  Begin(kName);
  return PlainCall<void*>(kName, "pdfdraw_AddPage", widthUnits, heightUnits, widthPixels,
                          heightPixels, flags);
}

void TPdfDraw::FinishPage(void* hDC) {
  constexpr const char* kName = "TPdfDraw::FinishPage";
  Begin(kName);
  Require(kName, hDC != nullptr, "hDC != NULL");
  PlainCall<int>(kName, "pdfdraw_FinishPage", hDC);
}

int TPdfDraw::GetPageCount() {
  constexpr const char* kName = "TPdfDraw::GetPageCount";
  Begin(kName);
  return ValueCall<int>(kName, "pdfdraw_GetPageCount", 0);
}

void TPdfDraw::AddPagesFrom(TPdfDraw* from) {
  constexpr const char* kName = "TPdfDraw::AddPagesFrom";
  Begin(kName);
  Require(kName, from != nullptr, "from != NULL");
  Require(kName, from != this, "from != this");
  Require(kName, from->context_ != nullptr, "from->context != NULL");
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
  return TextCall<char>(kName, "pdfdraw_GetSignatureName", signature);
}

void TPdfDraw::SetSignatureAppearance(int signature, int kind) {
  constexpr const char* kName = "TPdfDraw::SetSignatureAppearance";
  Begin(kName);
  // Kinds 1 and 2 are the library's; anything else asks for none.
  PlainCall<int>(kName, "pdfdraw_SetSignatureAppearance", signature,
                 kind == 1 || kind == 2 ? kind : 0);
}

int TPdfDraw::GetEmbeddedFileCount() {
  Begin("TPdfDraw::GetEmbeddedFileCount");
  return Invoke<int>("pdfdraw_GetEmbeddedFileCount");
}

}  // namespace pdfdraw
