// libpdfdraw.so.2: the program's PDF library, a small shared library over Qt's PDF writer. The
// program loads it at run time through its wrapper (automation/PdfDraw.h) and calls the
// functions below by name. A context holds the error callback, the document's unit and at most
// one open document, written to a file or kept in memory. A page's drawing surface (its device
// context) is a QPainter whose coordinates are the page's size in pixels, so that a caller draws
// as on the screen; the PDF keeps the page's size in the document's unit. The surface reports the
// page's pixels per inch as its logical resolution, so that a font sized in points is that many
// points high on paper; its physical resolution is the writer's own. Callers without Qt draw their
// texts through the pdfdraw_DC functions below.
//
// The library works in any process: where no Qt application runs, the first context makes one of
// its own (without a window system) and the last one ends it again.
//
// Every function answers zero for a failure and reports it through the context's callback with
// a code and a text first.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "base/PdfTextMapping.h"
#include "base/gdi/FaceLanguage.h"

#define PDFDRAW_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using ErrorProc = void (*)(std::uint32_t code, const char* message, void* userData);

// Error codes the library reports (system codes where one fits).
constexpr std::uint32_t kCannotOpen = 110;   // the file cannot be opened for writing
constexpr std::uint32_t kWriteFault = 29;    // the document could not be written
constexpr std::uint32_t kBadArgument = 87;   // an argument out of range
constexpr std::uint32_t kNoDocument = 1168;  // no document is open
constexpr std::uint32_t kNotSupported = 50;  // a function this library does not provide

// The PDF writer of a document, whose pages report the caller's pixels per inch as their logical
// resolution: Qt sizes a font given in points by the logical resolution of the device it draws
// on, and the writer's own (1,200 dots per inch, for fine placing) is not the caller's pixel
// grid. The physical resolution stays the writer's: what is drawn one device pixel wide (a
// hairline's dots) is that fine.
class PageWriter : public QPdfWriter {
 public:
  using QPdfWriter::QPdfWriter;
  void SetPixelsPerInch(int x, int y) {
    dpi_x_ = x;
    dpi_y_ = y;
  }

 protected:
  int metric(PaintDeviceMetric metric) const override {
    if (metric == PdmDpiX && dpi_x_ > 0) return dpi_x_;
    if (metric == PdmDpiY && dpi_y_ > 0) return dpi_y_;
    return QPdfWriter::metric(metric);
  }

 private:
  int dpi_x_ = 0;
  int dpi_y_ = 0;
};

struct Document {
  bool in_memory = false;
  QString path;
  QByteArray bytes;
  QBuffer buffer{&bytes};
  std::unique_ptr<PageWriter> writer;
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

// The contexts alive, and the Qt application the library made for them where the process had
// none (null while it runs under the caller's own); contexts of several threads share them.
std::mutex g_contextsLock;
std::vector<Context*> g_contexts;
QGuiApplication* g_ownApplication = nullptr;

// A Qt application that can draw text, made when the process has none: a caller without Qt
// draws through this library alone. False when the process runs a Qt application without
// fonts (a console one), in which no text can be drawn.
bool EnsureApplication() {
  if (QCoreApplication::instance() != nullptr)
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
  // Qt keeps the arguments for the application's life, and takes out those it reads.
  static char name[] = "pdfdraw";
  static char option[] = "-platform";
  static char platform[] = "offscreen";
  static char* argv[4];
  static int argc;
  argv[0] = name;
  argv[1] = option;
  argv[2] = platform;
  argv[3] = nullptr;
  argc = 3;
  PreferSimplifiedChineseFaces();
  g_ownApplication = new QGuiApplication(argc, argv);
  return true;
}

// The page being drawn whose surface `hDC` is; null for anything else.
QPainter* PageSurface(void* hDC) {
  if (!hDC) return nullptr;
  const std::lock_guard<std::mutex> lock(g_contextsLock);
  for (Context* c : g_contexts)
    if (c->document && !c->document->finished && c->document->painter.get() == hDC &&
        c->document->pages > 0)
      return c->document->painter.get();
  return nullptr;
}

int StartDocument(Context* c, bool inMemory, const QString& path) {
  if (!c) return 0;
  auto doc = std::make_unique<Document>();
  doc->in_memory = inMemory;
  doc->path = path;
  if (inMemory) {
    doc->buffer.open(QIODevice::WriteOnly);
    doc->writer = std::make_unique<PageWriter>(&doc->buffer);
  } else {
    // The file is made now, so that a wrong name is reported at once.
    QFile probe(path);
    if (path.isEmpty() || !probe.open(QIODevice::WriteOnly))
      return c->Fail(kCannotOpen, ("Cannot create file '" + path + "'").toUtf8());
    probe.close();
    doc->writer = std::make_unique<PageWriter>(path);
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
  if (!ended) return false;
  // Chinese characters read as the characters drawn, not as the radicals sharing their glyphs.
  if (doc.in_memory) {
    pdftext::MapRadicalsToIdeographs(doc.bytes);
    return true;
  }
  return QFile::exists(doc.path) && pdftext::MapRadicalsInFile(doc.path);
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
  std::unique_lock<std::mutex> lock(g_contextsLock);
  if (!EnsureApplication()) {
    lock.unlock();
    c->Fail(kNotSupported, "A Qt application without fonts runs in this process");
    delete c;
    return nullptr;
  }
  g_contexts.push_back(c);
  return c;
}

PDFDRAW_EXPORT int pdfdraw_FreeContext(void* context) {
  Context* c = Of(context);
  const std::lock_guard<std::mutex> lock(g_contextsLock);
  const auto it = std::find(g_contexts.begin(), g_contexts.end(), c);
  if (it == g_contexts.end()) return 0;
  g_contexts.erase(it);
  delete c;
  if (g_contexts.empty() && g_ownApplication) {
    delete g_ownApplication;
    g_ownApplication = nullptr;
  }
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
  // The caller's pixels per inch, across and down.
  const auto perInch = [mm](int pixels, int units) {
    return std::max(1, static_cast<int>(std::lround(pixels * 25.4 / (units * mm))));
  };
  doc.writer->SetPixelsPerInch(perInch(widthPixels, widthUnits),
                               perInch(heightPixels, heightUnits));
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
  // A page starts in the default font, sized for this page's pixels.
  p.setFont(QFont());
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

// Text on a page's device context, for callers that draw without Qt. Each answers 0 for a device
// context that is not a page being drawn, and draws in the page's pixels.

// The resolution of the device context, as GetDeviceCaps answers it: 88 and 90 the page's pixels
// per inch across and down (by which points are sized on it), 8 and 10 the page's width and
// height in pixels.
PDFDRAW_EXPORT int pdfdraw_DCGetDeviceCaps(void* hDC, int index) {
  QPainter* p = PageSurface(hDC);
  if (!p) return 0;
  QPaintDevice* device = p->device();
  const QTransform& scale = p->worldTransform();
  switch (index) {
    case 88:
      return device->logicalDpiX();
    case 90:
      return device->logicalDpiY();
    case 8:
      return static_cast<int>(std::lround(device->width() / scale.m11()));
    case 10:
      return static_cast<int>(std::lround(device->height() / scale.m22()));
    default:
      return 0;
  }
}

// The font of the texts that follow: the face (null or empty keeps the current one), the size
// in points, or in the page's pixels where `sizeInPixels` is non-zero (0 or less keeps the current
// size), the weight (1 to 1000, 400 normal; 0 keeps it) and whether it leans.
PDFDRAW_EXPORT int pdfdraw_DCSetFontW(void* hDC, const wchar_t* face, double size, int sizeInPixels,
                                      int weight, int italic) {
  QPainter* p = PageSurface(hDC);
  if (!p) return 0;
  QFont font = p->font();
  if (face && *face) font.setFamily(QString::fromWCharArray(face));
  if (size > 0) {
    if (sizeInPixels)
      font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    else
      font.setPointSizeF(size);
  }
  if (weight > 0) font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 1, 1000)));
  font.setItalic(italic != 0);
  p->setFont(font);
  return 1;
}

// The colour of the texts that follow, 0x00BBGGRR.
PDFDRAW_EXPORT int pdfdraw_DCSetTextColor(void* hDC, std::uint32_t color) {
  QPainter* p = PageSurface(hDC);
  if (!p) return 0;
  p->setPen(QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
  return 1;
}

// The text with the top-left corner of its line at (x, y), as TextOut places it; `length`
// characters, or up to its terminating zero when `length` is negative.
PDFDRAW_EXPORT int pdfdraw_DCTextOutW(void* hDC, int x, int y, const wchar_t* text, int length) {
  QPainter* p = PageSurface(hDC);
  if (!p || !text) return 0;
  const QString s = QString::fromWCharArray(text, length < 0 ? -1 : length);
  const qreal ascent = QFontMetricsF(p->font(), p->device()).ascent();
  p->drawText(QPointF(x, y + ascent), s);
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
