// libpdfdraw.so.2: the program's PDF library, a small shared library over Qt's PDF writer. The
// program loads it at run time through its wrapper (automation/PdfDraw.h) and calls the
// functions below by name. A context holds the error callback, the document's unit and at most
// one open document, written to a file or kept in memory. A page's drawing surface is a
// QPainter whose coordinates are the page's size in pixels, so that a caller draws as on the
// screen; the PDF keeps the page's size in the document's unit.
//
// Every function answers zero for a failure and reports it through the context's callback with
// a code and a text first.
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <cstdint>
#include <cstring>
#include <memory>

#define PDFDRAW_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using ErrorProc = void (*)(std::uint32_t code, const char* message, void* userData);

// Error codes the library reports (system codes where one fits).
constexpr std::uint32_t kCannotOpen = 110;   // the file cannot be opened for writing
constexpr std::uint32_t kWriteFault = 29;    // the document could not be written
constexpr std::uint32_t kBadArgument = 87;   // an argument out of range
constexpr std::uint32_t kNoDocument = 1168;  // no document is open
constexpr std::uint32_t kNotSupported = 50;  // a function this library does not provide

struct Document {
  bool in_memory = false;
  QString path;
  QByteArray bytes;
  QBuffer buffer{&bytes};
  std::unique_ptr<QPdfWriter> writer;
  std::unique_ptr<QPainter> painter;
  int pages = 0;
  bool finished = false;  // the painter has ended and the PDF is complete
};

struct Context {
  ErrorProc on_error = nullptr;
  void* user_data = nullptr;
  int unit = 1;
  std::unique_ptr<Document> document;

  int Fail(std::uint32_t code, const QByteArray& text) {
    if (on_error) on_error(code, text.constData(), user_data);
    return 0;
  }
};

double MillimetresPerUnit(int unit) {
  static const double kTable[] = {1.0, 0.1, 0.01, 0.001, 25.4, 2.54, 0.254, 0.0254};
  return unit >= 1 && unit <= 8 ? kTable[unit - 1] : 1.0;
}

Context* Of(void* context) { return static_cast<Context*>(context); }

int StartDocument(Context* c, bool inMemory, const QString& path) {
  if (!c) return 0;
  auto doc = std::make_unique<Document>();
  doc->in_memory = inMemory;
  doc->path = path;
  if (inMemory) {
    doc->buffer.open(QIODevice::WriteOnly);
    doc->writer = std::make_unique<QPdfWriter>(&doc->buffer);
  } else {
    // The file is made now, so that a wrong name is reported at once.
    QFile probe(path);
    if (path.isEmpty() || !probe.open(QIODevice::WriteOnly))
      return c->Fail(kCannotOpen, ("Cannot create file '" + path + "'").toUtf8());
    probe.close();
    doc->writer = std::make_unique<QPdfWriter>(path);
  }
  doc->writer->setCreator(QStringLiteral("Nodrix"));
  doc->writer->setResolution(1200);
  c->document = std::move(doc);
  return 1;
}

// Ends the painting, which writes the document out; true when it is complete.
bool Finish(Context* c) {
  Document& doc = *c->document;
  if (doc.finished) return true;
  if (!doc.painter) {
    // A document without a page still becomes a valid PDF of one empty page.
    doc.painter = std::make_unique<QPainter>();
    if (!doc.painter->begin(doc.writer.get())) return false;
  }
  const bool ended = doc.painter->end();
  doc.finished = true;
  if (!doc.in_memory && !QFile::exists(doc.path)) return false;
  return ended;
}

}  // namespace

PDFDRAW_EXPORT int pdfdraw_GetFileVersion(unsigned* major, unsigned* minor, unsigned* build) {
  if (!major || !minor || !build) return 0;
  *major = 2;
  *minor = 0;
  *build = 1;
  return 1;
}

PDFDRAW_EXPORT void* pdfdraw_CreateContext(ErrorProc onError, void* userData) {
  auto* c = new Context;
  c->on_error = onError;
  c->user_data = userData;
  return c;
}

PDFDRAW_EXPORT int pdfdraw_FreeContext(void* context) {
  delete Of(context);
  return 1;
}

PDFDRAW_EXPORT int pdfdraw_GetUnit(void* context) { return context ? Of(context)->unit : 0; }

PDFDRAW_EXPORT int pdfdraw_SetUnit(void* context, int unit) {
  Context* c = Of(context);
  if (!c) return 0;
  if (unit < 1 || unit > 8) return c->Fail(kBadArgument, "Unit out of range");
  c->unit = unit;
  return 1;
}

PDFDRAW_EXPORT int pdfdraw_CreateFileDocumentW(void* context, const wchar_t* fileName) {
  return StartDocument(Of(context), false,
                       fileName ? QString::fromWCharArray(fileName) : QString());
}

PDFDRAW_EXPORT int pdfdraw_CreateFileDocument(void* context, const char* fileName) {
  return StartDocument(Of(context), false, fileName ? QString::fromLocal8Bit(fileName) : QString());
}

PDFDRAW_EXPORT int pdfdraw_CreateMemDocument(void* context) {
  return StartDocument(Of(context), true, QString());
}

PDFDRAW_EXPORT void* pdfdraw_AddPage(void* context, int widthUnits, int heightUnits,
                                     int widthPixels, int heightPixels, int /*flags*/) {
  Context* c = Of(context);
  if (!c) return nullptr;
  if (!c->document || c->document->finished) {
    c->Fail(kNoDocument, "No document is open");
    return nullptr;
  }
  if (widthUnits <= 0 || heightUnits <= 0 || widthPixels <= 0 || heightPixels <= 0) {
    c->Fail(kBadArgument, "Page size out of range");
    return nullptr;
  }
  Document& doc = *c->document;
  const double mm = MillimetresPerUnit(c->unit);
  const QPageSize size(QSizeF(widthUnits * mm, heightUnits * mm), QPageSize::Millimeter, QString(),
                       QPageSize::ExactMatch);
  doc.writer->setPageMargins(QMarginsF(0, 0, 0, 0));
  doc.writer->setPageSize(size);
  if (!doc.painter) {
    doc.painter = std::make_unique<QPainter>();
    if (!doc.painter->begin(doc.writer.get())) {
      doc.painter.reset();
      c->Fail(kWriteFault, ("Cannot write '" + doc.path + "'").toUtf8());
      return nullptr;
    }
  } else if (!doc.writer->newPage()) {
    c->Fail(kWriteFault, "Cannot start a new page");
    return nullptr;
  }
  ++doc.pages;
  // The caller draws in pixels of the page.
  QPainter& p = *doc.painter;
  p.resetTransform();
  p.scale(static_cast<double>(doc.writer->width()) / widthPixels,
          static_cast<double>(doc.writer->height()) / heightPixels);
  p.setClipping(false);
  // A PDF is drawn smooth by whoever shows it; the hint changes nothing the writer puts down for
  // shapes. Qt's painter turns it on around every text it draws under a scale and back off after,
  // and Qt's PDF writer answers each change of the hints by writing the fill state out again: set
  // for the page, it stays as it is.
  p.setRenderHint(QPainter::Antialiasing);
  return &p;
}

PDFDRAW_EXPORT int pdfdraw_FinishPage(void* context, void* hDC) {
  Context* c = Of(context);
  if (!c) return 0;
  if (!c->document || hDC != c->document->painter.get())
    return c->Fail(kBadArgument, "Not a page of this document");
  return 1;
}

PDFDRAW_EXPORT int pdfdraw_GetPageCount(void* context, int* count) {
  Context* c = Of(context);
  if (!c || !count) return 0;
  if (!c->document) return c->Fail(kNoDocument, "No document is open");
  *count = c->document->pages;
  return 1;
}

PDFDRAW_EXPORT int pdfdraw_SaveToData(void* context, void* data, std::uint32_t* dataLength) {
  Context* c = Of(context);
  if (!c || !dataLength) return 0;
  if (!c->document || !c->document->in_memory)
    return c->Fail(kNoDocument, "No document in memory is open");
  if (!Finish(c)) return c->Fail(kWriteFault, "The document could not be written");
  const QByteArray& bytes = c->document->bytes;
  if (!data) {
    *dataLength = static_cast<std::uint32_t>(bytes.size());
    return 1;
  }
  if (*dataLength < static_cast<std::uint32_t>(bytes.size()))
    return c->Fail(kBadArgument, "Buffer too small");
  std::memcpy(data, bytes.constData(), static_cast<std::size_t>(bytes.size()));
  *dataLength = static_cast<std::uint32_t>(bytes.size());
  return 1;
}

PDFDRAW_EXPORT int pdfdraw_Close(void* context) {
  Context* c = Of(context);
  if (!c || !c->document) return 0;
  const bool written = Finish(c);
  const QString path = c->document->path;
  const bool inMemory = c->document->in_memory;
  c->document.reset();
  if (!written)
    return c->Fail(kWriteFault,
                   inMemory ? QByteArray("The document could not be written")
                            : ("The document could not be written to '" + path + "'").toUtf8());
  return 1;
}

// Functions of the library's family that this library does not provide: each reports so.
#define PDFDRAW_UNSUPPORTED(name, ...)                              \
  PDFDRAW_EXPORT int pdfdraw_##name(void* context, __VA_ARGS__) {   \
    Context* c = Of(context);                                       \
    return c ? c->Fail(kNotSupported, "Not supported: " #name) : 0; \
  }

PDFDRAW_UNSUPPORTED(LoadFromFileW, const wchar_t*, int)
PDFDRAW_UNSUPPORTED(SaveToFileW, const wchar_t*)
PDFDRAW_UNSUPPORTED(AddPagesFrom, void*)
