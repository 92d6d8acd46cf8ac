// The PDF library's wrapper. The program does not link the library (libpdfdraw.so.2, built in
// platform/pdfdraw): a wrapper object loads it on its first library method, checks that its
// version is 2.0, creates one library context and unloads the library when it goes away. Each
// library method looks its function ("pdfdraw_" and the method's name) up again at every call,
// so that a library lacking one function still serves the others. Every failure of the
// wrapper or of the library is thrown as a TPdfDrawException carrying a system error code (87
// invalid parameter, 1154 invalid library, 82, 14 or the library's own code) and a narrow text.
//
// The library methods come in a few calling shapes (a plain call whose zero result fails, a
// value through an out-parameter, a text fetched in two calls, a data query that answers false
// without failing, a result passed on unchecked); each shape is written once as a template
// below and every method is one line over its shape.
#pragma once

#include <cstdint>
#include <string>

namespace pdfdraw {

// System error codes the wrapper raises itself.
inline constexpr std::uint32_t kInvalidParameter = 87;
inline constexpr std::uint32_t kInvalidLibrary = 1154;
inline constexpr std::uint32_t kNotEnoughMemory = 14;
inline constexpr std::uint32_t kDataFailure = 82;

// The library's file name, looked for beside the program, then in the lib folder beside the
// program's folder, then by the system's search order.
inline constexpr const char* kLibraryName = "libpdfdraw.so.2";

// Units of a library document.
enum Unit : int {
  kMillimetre = 1,
  kTenthMillimetre = 2,
  kHundredthMillimetre = 3,
  kThousandthMillimetre = 4,
  kInch = 5,
  kTenthInch = 6,
  kHundredthInch = 7,
  kThousandthInch = 8,
};

// The library file every new wrapper loads: empty (the default) for the search above, else the
// path given. Tests point it at a stand-in library or at a missing file.
void SetLibraryPathOverride(const std::string& path);
std::string LibraryPath();

class TPdfDrawException {
 public:
  TPdfDrawException(std::uint32_t code, const char* message);
  TPdfDrawException(const TPdfDrawException& other);
  TPdfDrawException& operator=(const TPdfDrawException& other);
  virtual ~TPdfDrawException();

  std::uint32_t GetCode() const { return code_; }
  // The narrow text; null when made without one.
  const char* GetMessage() const { return message_; }

 private:
  std::uint32_t code_ = 0;
  char* message_ = nullptr;
};

class TPdfDraw {
 public:
  // The library's error report: its code, its text (may be null) and the data registered.
  using ErrorCallback = void (*)(std::uint32_t code, const char* message, void* userData);

  TPdfDraw() = default;
  virtual ~TPdfDraw();
  TPdfDraw(const TPdfDraw&) = delete;
  TPdfDraw& operator=(const TPdfDraw&) = delete;

  // ---- support ----
  // Loads the library and makes the context unless the library is loaded; `method` names the
  // method that asks, in the texts of its failures.
  void EnsureContext(const char* method);
  // Frees the context and unloads the library; both become null whatever happens.
  void FreeContext();
  // The address of the library function `procIdent`, looked up now.
  void* GetProc(const char* procIdent);
  void SetOnError(ErrorCallback callback, void* data);
  std::uint32_t GetLastErrorCode() const { return last_error_code_; }
  const char* GetLastErrorMessage() const { return last_error_message_; }
  void SetLastError(std::uint32_t code, const char* message);
  void ClearLastError();
  // The callback the library calls; `userData` is the wrapper.
  static void pdfdrawError(std::uint32_t code, const char* message, void* userData);

  bool IsLoaded() const { return library_ != nullptr; }
  void* Context() const { return context_; }

  // ---- unit conversions through the document's unit (unchanged for an unknown unit) ----
  double MillimetresToUnit(double value);
  double UnitToMillimetres(double value);
  double InchesToUnit(double value);
  double UnitToInches(double value);

  // ---- documents ----
  void CreateFileDocumentW(const wchar_t* fileName);
  void CreateFileDocument(const char* fileName);
  void CreateMemDocument();
  void LoadFromFileW(const wchar_t* fileName, bool readOnly);
  bool SaveToData(void* data, std::uint32_t* dataLength);
  void SaveToFileW(const wchar_t* fileName);
  void Close();
  int GetUnit();
  void SetUnit(int unit);

  // ---- pages ----
  // The page's drawing surface: a QPainter* of the library's, valid until FinishPage.
  void* AddPage(int widthUnits, int heightUnits, int widthPixels, int heightPixels, int flags);
  void FinishPage(void* hDC);
  int GetPageCount();
  void AddPagesFrom(TPdfDraw* from);
  void DrawResourceWithMatrix(int resource, double m11, double m12, double m21, double m22,
                              double dx, double dy);

  // ---- outline, information and signatures ----
  // `color` is a colour reference, red in the low byte.
  int CreateBookmarkRoot(const wchar_t* title, std::uint32_t color, int flags);
  std::wstring GetDocumentInfo(const wchar_t* name);
  void SetDocumentInfo(const wchar_t* name, const wchar_t* value);
  std::string GetSignatureName(int signature);
  void SetSignatureAppearance(int signature, int kind);
  int GetEmbeddedFileCount();

 private:
  // Loading and the test that the library is there, before every library method.
  void Begin(const char* method);
  // A required argument: fails with code 87 when `ok` is false.
  void Require(const char* method, bool ok, const char* test);
  [[noreturn]] void FailCall(const char* method);

  // The calling shapes. Each clears the last error, looks the function up and calls it with the
  // context first.
  template <typename Result, typename... Args>
  Result Invoke(const char* procIdent, Args... args);
  template <typename Result, typename... Args>
  Result PlainCall(const char* method, const char* procIdent, Args... args);
  template <typename Value, typename... Args>
  Value ValueCall(const char* method, const char* procIdent, Value initial, Args... args);
  template <typename Char, typename Arg>
  std::basic_string<Char> TextCall(const char* method, const char* procIdent, Arg arg);
  template <typename... Args>
  bool DataQuery(const char* procIdent, Args... args);

  void* library_ = nullptr;
  void* context_ = nullptr;
  ErrorCallback on_error_ = nullptr;
  void* on_error_data_ = nullptr;
  std::uint32_t last_error_code_ = 0;
  char* last_error_message_ = nullptr;
};

}  // namespace pdfdraw
