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
  void LoadFromFile(const char* fileName, bool readOnly);
  void LoadFromData(const void* data, std::uint32_t dataLength, bool readOnly);
  // The document's bytes into `data` (null asks for the length only); false when there are none.
  bool SaveToData(void* data, std::uint32_t* dataLength);
  void SaveToFileW(const wchar_t* fileName);
  void SaveToFile(const char* fileName);
  void Close();
  int GetUnit();
  void SetUnit(int unit);
  void PrepareEncryption(const wchar_t* userPassword, const wchar_t* ownerPassword,
                         std::uint32_t permissions);
  // The library's own document object, for callers that go below these methods.
  void* GetLowLevelDocument();
  // Writes a page of rulers in the document's unit, with the document's state, to `filename`.
  void DrawDebugPage(const char* filename);

  // ---- pages ----
  // The page's drawing surface: a QPainter* of the library's, valid until FinishPage.
  void* AddPage(int widthUnits, int heightUnits, int widthPixels, int heightPixels, int flags);
  // A new page placed before page `index` (0-based; the page count appends it).
  void* InsertPage(int index, int widthUnits, int heightUnits, int widthPixels, int heightPixels,
                   int flags);
  // The surface of page `index` again, to draw more on it.
  void* UpdatePage(int index);
  void FinishPage(void* hDC);
  void DeletePage(int index);
  int GetPageCount();
  // The page's size in the document's unit.
  void GetPageSize(int index, double* width_u, double* height_u);
  // Clockwise quarter turns in degrees: 0, 90, 180 or 270.
  void SetPageRotation(int index, int degrees);
  int GetPageRotation(int index);
  void AddPagesFrom(TPdfDraw* from);
  void InsertPageFrom(int index, TPdfDraw* from, int fromIndex);

  // ---- resources: drawings made once and placed on pages ----
  // The resource's drawing surface, sized as AddPage sizes a page; FinishResource gives its id.
  void* AddResource(int widthUnits, int heightUnits, int widthPixels, int heightPixels);
  int FinishResource(void* hDC);
  int PageToResource(int index);
  int AddPageFromAsResource(TPdfDraw* from, int fromIndex, bool keepRotation);
  void GetResourceSize(int resource, double* width_u, double* height_u);
  // The resource at its size with its top left at (x, y), in the page's pixels.
  void DrawResource(int resource, int x, int y);
  // The resource through the matrix from its pixels to the page's pixels.
  void DrawResourceWithMatrix(int resource, double m11, double m12, double m21, double m22,
                              double dx, double dy);

  // ---- outline and links ----
  // `color` is a colour reference, red in the low byte; `flags` 1 italic, 2 bold. A bookmark
  // leads to the page drawn last.
  int CreateBookmarkRoot(const wchar_t* title, std::uint32_t color, int flags);
  int CreateBookmarkChild(int parent, const wchar_t* title, std::uint32_t color, int flags);
  int CreateBookmarkSibling(int bookmark, const wchar_t* title, std::uint32_t color, int flags);
  // A link to `uri` over the rectangle, in the pixels of the page drawn last.
  int CreateLinkAnnotation(int left, int top, int right, int bottom, const wchar_t* uri);

  // ---- document information ----
  std::wstring GetDocumentInfo(const wchar_t* name);
  bool GetDocumentInfoExists(const wchar_t* name);
  void SetDocumentInfo(const wchar_t* name, const wchar_t* value);

  // ---- embedded files ----
  int EmbedFileW(const wchar_t* fileName);
  int EmbedFile(const char* fileName);
  int EmbedDataW(const wchar_t* name, const void* data, std::uint32_t dataLength);
  int EmbedData(const char* name, const void* data, std::uint32_t dataLength);
  int GetEmbeddedFileCount();
  std::wstring GetEmbeddedFileNameW(int index);
  std::string GetEmbeddedFileName(int index);
  bool GetEmbeddedFileData(int index, void* data, std::uint32_t* dataLength);

  // ---- signatures ----
  // The signer's hand in the manual signing: the library hands over the signed byte ranges
  // piece by piece, then asks for the signature into a buffer of `*length` bytes.
  using AppendSignatureData = int (*)(const void* data, std::uint32_t length, void* userData);
  using FinishSignature = int (*)(void* signature, std::uint32_t* length, void* userData);
  bool GetDocumentIsSigned();
  int GetSignatureCount();
  int CreateSignature(const char* name);
  std::string GetSignatureName(int signature);
  bool GetSignatureHasData(int signature);
  bool GetSignatureData(int signature, void* data, std::uint32_t* dataLength);
  // Pairs of (offset, length) of the bytes the signature covers.
  bool GetSignatureRanges(int signature, std::uint32_t* ranges, std::uint32_t* pRangesArrayLength);
  // Seconds since 1970-01-01 UTC.
  std::int64_t GetSignatureDate(int signature);
  void SetSignatureDate(int signature, std::int64_t date);
  std::wstring GetSignatureReason(int signature);
  void SetSignatureReason(int signature, const wchar_t* reason);
  std::wstring GetSignatureLocation(int signature);
  void SetSignatureLocation(int signature, const wchar_t* location);
  std::string GetSignatureCreator(int signature);
  void SetSignatureCreator(int signature, const char* creator);
  void SetSignatureAppearance(int signature, int kind);
  void SetSignatureSize(int signature, std::uint32_t bytes);
  int AddSignerPFX(const void* data, std::uint32_t dataLength, const wchar_t* password);
  int AddSignerPEM(const char* certificate, const char* privateKey, const char* password);
  void SaveToFileWithSign(const char* fileName);
  void SaveToFileWithSignW(const wchar_t* fileName);
  bool SaveToDataWithSign(void* data, std::uint32_t* dataLength);
  void SaveToFileWithSignManual(const char* fileName, AppendSignatureData appendSignatureData,
                                FinishSignature finishSignature, void* userData);
  void SaveToFileWithSignManualW(const wchar_t* fileName, AppendSignatureData appendSignatureData,
                                 FinishSignature finishSignature, void* userData);
  bool SaveToDataWithSignManual(AppendSignatureData appendSignatureData,
                                FinishSignature finishSignature, void* userData, void* data,
                                std::uint32_t* dataLength);

 private:
  // Loading and the test that the library is there, before every library method.
  void Begin(const char* method);
  // A required argument: fails with code 87 when `ok` is false.
  void Require(const char* method, bool ok, const char* test);
  // The other wrapper of a copy between documents: there, not this one, and with a context.
  void RequireOther(const char* method, const TPdfDraw* from);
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
