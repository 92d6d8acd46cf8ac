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
// What the writer cannot do as it draws (the page order, deleted and inserted pages, rotations,
// drawings placed on pages as forms, pages of other documents, the outline, links, document
// information and embedded files) is kept beside the document and appended to the PDF as an
// update when the document is finished (PdfObjects.h). A drawing placed on a page (a resource, or
// what is drawn on a page again later) lies over everything drawn on the page itself.
// An encrypted document is written anew whole when it is finished, every string and stream
// sealed; a signed one gets its signature in a second update.
//
// Every function answers zero for a failure and reports it through the context's callback with
// a code and a text first.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QString>
#include <QTimeZone>
#include <QTransform>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

#include "base/PdfTextMapping.h"
#include "base/gdi/FaceLanguage.h"
#include "platform/pdfdraw/PdfObjects.h"

#define PDFDRAW_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using ErrorProc = void (*)(std::uint32_t code, const char* message, void* userData);

// Error codes the library reports (system codes where one fits).
constexpr std::uint32_t kCannotOpen = 110;   // the file cannot be opened for writing
constexpr std::uint32_t kWriteFault = 29;    // the document could not be written
constexpr std::uint32_t kBadArgument = 87;   // an argument out of range
constexpr std::uint32_t kNoDocument = 1168;  // no document is open
constexpr std::uint32_t kNotSupported = 50;  // a function this library does not provide
constexpr std::uint32_t kBadData = 13;       // bytes that are not a PDF this library reads
constexpr std::uint32_t kReadOnly = 5;       // a document opened read-only is not changed
constexpr std::uint32_t kNotFound = 2;       // a file that cannot be read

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

// A drawing placed over a page: a resource, by a matrix from its pixels to the page's, or at a
// point of the page's pixels at its own size.
struct Placement {
  int resource = 0;
  bool at_point = false;
  QTransform matrix;
  QPointF at;
};

struct Link {
  QRectF pixels;
  QString uri;
};

// Where the drawing of a page or resource comes from: a page the writer drew (its index in the
// writer's page order), or a page of another PDF.
struct Origin {
  int writer_page = -1;
  std::shared_ptr<const pdfobjects::Source> source;
  int source_page = 0;  // the page's object number there
  bool turned = false;  // a page of another PDF shown as its rotation turns it
};

// A page of the document as a reader sees it, in the document's order.
struct Page {
  int id = 0;  // stays with the page when others are inserted or deleted
  Origin origin;
  QSizeF millimetres;
  QSize pixels;
  int rotation = 0;
  std::vector<Placement> placed;
  std::vector<Link> links;
};

struct Resource {
  int id = 0;
  Origin origin;
  std::vector<Placement> placed;  // a page made a resource: what was placed on it by then
  QSizeF millimetres;
  QSize pixels;
};

// A page the writer drew: its size, its caller's pixels and the writer's device pixels.
struct WriterPage {
  QSize pixels;
  QSizeF device;
};

struct Bookmark {
  int id = 0;
  int parent = 0;  // 0 for the top level
  QString title;
  int red = 0, green = 0, blue = 0;
  int flags = 0;
  int page = 0;  // the page's id; 0 for none
};

struct Attachment {
  QString name;
  QByteArray data;
};

struct Signature {
  QByteArray name;
  QByteArray creator;
  QString reason;
  QString location;
  std::int64_t date = 0;
  int appearance = 0;
  std::uint32_t size = 0;
  std::vector<std::uint32_t> ranges;  // (offset, length) pairs of the bytes signed
  QByteArray data;                    // the signature the signer gave
};

struct Document {
  bool in_memory = false;
  bool read_only = false;
  QString path;
  QByteArray bytes;
  QBuffer buffer{&bytes};
  std::unique_ptr<PageWriter> writer;
  std::unique_ptr<QPainter> painter;
  int writer_pages = 0;
  bool finished = false;  // the painter has ended and the PDF is complete
  bool plain = true;      // nothing kept beside the writer's pages: no update to append

  std::vector<WriterPage> drawn;
  std::vector<Page> pages;
  std::vector<Resource> resources;
  int next_id = 1;
  int last_page = 0;         // the id of the page drawn last, where placements and links go
  int drawing_resource = 0;  // the resource whose surface is out
  std::vector<Bookmark> bookmarks;
  std::map<QByteArray, QString> info;  // set here or read from a loaded PDF
  std::vector<Attachment> attachments;
  std::vector<Signature> signatures;
  std::shared_ptr<const pdfobjects::Source> loaded;
  QByteArray signed_bytes;  // the document as signed last, kept for the second call for data
  // Encryption asked for: the passwords (Latin-1, as the PDF's standard security takes them) and
  // the permissions.
  bool encrypt = false;
  QByteArray user_password, owner_password;
  std::uint32_t permissions = 0;
};

// A signer's certificate, key and the certificates of its chain.
struct SignerKeys {
  X509* certificate = nullptr;
  EVP_PKEY* key = nullptr;
  STACK_OF(X509) * chain = nullptr;
  SignerKeys() = default;
  SignerKeys(const SignerKeys&) = delete;
  SignerKeys& operator=(const SignerKeys&) = delete;
  ~SignerKeys() {
    X509_free(certificate);
    EVP_PKEY_free(key);
    sk_X509_pop_free(chain, X509_free);
  }
};

struct Context {
  ErrorProc on_error = nullptr;
  void* user_data = nullptr;
  int unit = 1;
  std::unique_ptr<Document> document;
  std::vector<std::unique_ptr<SignerKeys>> signers;  // the last added signs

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
        c->document->writer_pages > 0)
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

using pdfobjects::Source;

QByteArray Ref(int number) { return QByteArray::number(number) + " 0 R"; }
QByteArray Num(double v) { return QByteArray::number(v, 'f', 4); }
QByteArray Cm(const QTransform& t) {
  return Num(t.m11()) + ' ' + Num(t.m12()) + ' ' + Num(t.m21()) + ' ' + Num(t.m22()) + ' ' +
         Num(t.dx()) + ' ' + Num(t.dy()) + " cm";
}

// A PDF literal string of 7-bit text.
QByteArray AsciiString(const QByteArray& text) {
  QByteArray out = "(";
  for (char ch : text) {
    if (ch == '(' || ch == ')' || ch == '\\') out += '\\';
    out += ch;
  }
  return out + ')';
}

// The appended part of a finished document: the objects of the pages as the document orders them
// and of everything kept beside them.
class UpdateBuilder {
 public:
  UpdateBuilder(Document& doc, const Source& own) : doc_(doc), own_(own), up_(own) {}

  QByteArray Tail() {
    for (const Page& p : doc_.pages) page_objects_[p.id] = PageObject(p.origin);
    std::vector<QByteArray> kids;
    for (const Page& p : doc_.pages) kids.push_back(WritePage(p));
    // A document whose every page went away still has one, empty, as a PDF must.
    if (kids.empty())
      kids.push_back(Ref(up_.Add("<< /Type /Page /Parent " + Ref(own_.PagesObject()) +
                                 " /MediaBox [0 0 595 842] /Resources << >> /Contents " +
                                 Ref(up_.Add(pdfobjects::StreamObject("", ""))) + " >>")));
    QByteArray pages = "<< /Type /Pages /Kids [";
    for (const QByteArray& k : kids) pages += ' ' + k;
    pages += " ] /Count " + QByteArray::number(static_cast<int>(kids.size())) + " >>";
    up_.Put(own_.PagesObject(), pages);

    QByteArray catalog = own_.Text(own_.Root());
    if (const int outlines = WriteOutline()) {
      catalog = pdfobjects::WithKey(catalog, "/Outlines", Ref(outlines));
      catalog = pdfobjects::WithKey(catalog, "/PageMode", "/UseOutlines");
    }
    if (const int files = WriteAttachments())
      catalog = pdfobjects::WithKey(catalog, "/Names", "<< /EmbeddedFiles " + Ref(files) + " >>");
    up_.Put(own_.Root(), catalog);

    int info = own_.Info();
    if (!doc_.info.empty()) {
      QByteArray text = info ? own_.Text(info) : QByteArray("<< >>");
      for (const auto& [key, value] : doc_.info)
        text = pdfobjects::WithKey(text, key.constData(), pdfobjects::TextString(value));
      if (!info) info = up_.Reserve();
      up_.Put(info, text);
    }
    return up_.Tail(own_.Root(), info);
  }

 private:
  // The number of the objects of `source` in this document, copied on first use.
  int Base(const std::shared_ptr<const Source>& source) {
    const auto it = bases_.find(source.get());
    if (it != bases_.end()) return it->second;
    const int base = up_.Reserve();
    for (int k = 1; k < source->Size(); ++k) up_.Reserve();
    bases_[source.get()] = base;
    for (const auto& [number, offset] : source->Offsets()) {
      (void)offset;
      const QByteArray text = pdfobjects::Renumbered(source->Text(number), base);
      const QByteArray raw = source->RawStream(number);
      const bool stream = text.trimmed().startsWith("<<") && !raw.isNull() &&
                          !pdfobjects::DictValue(text, "/Length").isEmpty();
      up_.Put(number + base,
              stream ? pdfobjects::WithKey(text, "/Length", QByteArray::number(raw.size())) +
                           "\nstream\n" + raw + "\nendstream"
                     : text);
    }
    return base;
  }

  int PageObject(const Origin& o) {
    if (o.source) return o.source_page + Base(o.source);
    return own_.Pages().at(static_cast<std::size_t>(o.writer_page));
  }

  // The source and page object of an origin, and the number its objects are moved by.
  std::pair<const Source*, int> SourceOf(const Origin& o) {
    if (o.source) return {o.source.get(), Base(o.source)};
    return {&own_, 0};
  }

  QRectF Box(const Origin& o) {
    auto [src, by] = SourceOf(o);
    (void)by;
    return src->MediaBox(o.source ? o.source_page : PageObject(o));
  }

  // The form of a resource's drawing, made once.
  // The form of a resource's drawing (with what was placed on a page made a resource), made
  // once.
  QByteArray Form(const Resource& r) {
    const auto it = forms_.find(r.id);
    if (it != forms_.end()) return it->second;
    auto [src, by] = SourceOf(r.origin);
    const int page = r.origin.source ? r.origin.source_page : PageObject(r.origin);
    const QRectF box = src->MediaBox(page);
    const QByteArray dict = src->Text(page);
    QByteArray resources;
    QByteArray content = src->PageContent(page).value_or("");
    if (!r.placed.empty()) {
      const QByteArray ops =
          Placed(r.origin, r.pixels, r.placed, "/Pdr" + QByteArray::number(r.id) + '_', resources);
      content = "q\n" + content + "\n" + ops;
    } else {
      resources = pdfobjects::Renumbered(src->Value(dict, "/Resources"), by);
      if (resources.trimmed().isEmpty()) resources = "<< >>";
    }
    QByteArray entries = " /Type /XObject /Subtype /Form /BBox [" + Num(box.left()) + ' ' +
                         Num(box.top()) + ' ' + Num(box.right()) + ' ' + Num(box.bottom()) +
                         "] /Resources " + resources;
    if (r.origin.turned) {
      const int turn = pdfobjects::DictValue(dict, "/Rotate").trimmed().toInt();
      const double w = box.width(), h = box.height();
      if (turn == 90) entries += " /Matrix [0 -1 1 0 0 " + Num(w) + "]";
      if (turn == 180) entries += " /Matrix [-1 0 0 -1 " + Num(w) + ' ' + Num(h) + "]";
      if (turn == 270) entries += " /Matrix [0 1 -1 0 " + Num(h) + " 0]";
    }
    const int number = up_.Add(pdfobjects::StreamObject(entries, content));
    return forms_[r.id] = Ref(number);
  }

  // The drawing operations that put `placed` over the page or form of `o` (after a "Q" that
  // closes the graphics state its own drawing ran in), and in `resources` the page's resources
  // with the forms named.
  QByteArray Placed(const Origin& o, QSize pixels, const std::vector<Placement>& placed,
                    const QByteArray& prefix, QByteArray& resources) {
    auto [src, by] = SourceOf(o);
    const int number = o.source ? o.source_page : PageObject(o);
    resources = pdfobjects::Renumbered(src->Value(src->Text(number), "/Resources", true), by);
    if (resources.trimmed().isEmpty()) resources = "<< >>";
    QByteArray xobjects = pdfobjects::Renumbered(
        src->Value(src->Value(src->Text(number), "/Resources", true), "/XObject", true), by);
    if (xobjects.trimmed().isEmpty()) xobjects = "<< >>";
    const Grid page = GridOf(o, pixels);
    QByteArray drawn = "Q\n";
    int k = 0;
    for (const Placement& placement : placed) {
      const Resource* r = ResourceOf(placement.resource);
      if (!r) continue;
      const QByteArray name = prefix + QByteArray::number(k++);
      xobjects = pdfobjects::WithKey(xobjects, name.constData(), Form(*r));
      // From the form's points to the page's: through the form's pixels and the matrix, or
      // its top left put at the point, at its size.
      const Grid form = GridOf(r->origin, r->pixels);
      QTransform t;
      if (placement.at_point) {
        t = QTransform::fromTranslate(placement.at.x() * page.sx,
                                      page.height - placement.at.y() * page.sy - form.height);
      } else {
        const QTransform formToPixels(1 / form.sx, 0, 0, -1 / form.sy, 0, form.height / form.sy);
        const QTransform pixelsToPage(page.sx, 0, 0, -page.sy, 0, page.height);
        t = formToPixels * placement.matrix * pixelsToPage;
      }
      drawn += "q " + Cm(t) + ' ' + name + " Do Q\n";
    }
    resources = pdfobjects::WithKey(resources, "/XObject", xobjects);
    return drawn;
  }

  const Resource* ResourceOf(int id) const {
    for (const Resource& r : doc_.resources)
      if (r.id == id) return &r;
    return nullptr;
  }

  // The scale from a page's or resource's pixels to its points, and its height in points.
  struct Grid {
    double sx, sy, height;
  };
  Grid GridOf(const Origin& o, QSize pixels) {
    const QRectF box = Box(o);
    if (o.writer_page >= 0) {
      const WriterPage& w = doc_.drawn.at(static_cast<std::size_t>(o.writer_page));
      return {w.device.width() * 72.0 / 1200 / w.pixels.width(),
              w.device.height() * 72.0 / 1200 / w.pixels.height(), box.height()};
    }
    return {box.width() / std::max(1, pixels.width()), box.height() / std::max(1, pixels.height()),
            box.height()};
  }

  QByteArray WritePage(const Page& p) {
    const int number = page_objects_[p.id];
    auto [src, by] = SourceOf(p.origin);
    QByteArray dict = p.origin.source ? pdfobjects::Renumbered(src->Text(p.origin.source_page), by)
                                      : own_.Text(number);
    dict = pdfobjects::WithKey(dict, "/Parent", Ref(own_.PagesObject()));
    dict = pdfobjects::WithKey(dict, "/Rotate", p.rotation ? QByteArray::number(p.rotation) : "");
    if (!p.placed.empty()) {
      QByteArray resources;
      const QByteArray drawn =
          Placed(p.origin, p.pixels, p.placed, "/Pdd" + QByteArray::number(p.id) + '_', resources);
      dict = pdfobjects::WithKey(dict, "/Resources", Ref(up_.Add(resources)));
      // The page's own drawing in a graphics state of its own, the forms after it.
      QByteArray contents = "[ " + Ref(up_.Add(pdfobjects::StreamObject("", "q\n"))) + ' ';
      const QByteArray own = pdfobjects::DictValue(dict, "/Contents").trimmed();
      const QByteArray followed =
          src->Value(src->Text(p.origin.source ? p.origin.source_page : number), "/Contents", true)
              .trimmed();
      if (followed.startsWith('['))
        contents += pdfobjects::Renumbered(followed.mid(1, followed.size() - 2), by) + ' ';
      else
        contents += own + ' ';
      contents += Ref(up_.Add(pdfobjects::StreamObject("", drawn))) + " ]";
      dict = pdfobjects::WithKey(dict, "/Contents", contents);
    }
    if (!p.links.empty()) {
      const Grid page = GridOf(p.origin, p.pixels);
      QByteArray annots = pdfobjects::Renumbered(
                              src->Value(src->Text(p.origin.source ? p.origin.source_page : number),
                                         "/Annots", true),
                              by)
                              .trimmed();
      annots = annots.startsWith('[') ? annots.chopped(1) : QByteArray("[");
      for (const Link& l : p.links) {
        const QRectF r = l.pixels.normalized();
        const QByteArray rect =
            Num(r.left() * page.sx) + ' ' + Num(page.height - r.bottom() * page.sy) + ' ' +
            Num(r.right() * page.sx) + ' ' + Num(page.height - r.top() * page.sy);
        annots += ' ' + Ref(up_.Add("<< /Type /Annot /Subtype /Link /Rect [" + rect +
                                    "] /Border [0 0 0] /A << /S /URI /URI " +
                                    AsciiString(QUrl(l.uri).toEncoded()) + " >> >>"));
      }
      dict = pdfobjects::WithKey(dict, "/Annots", annots + " ]");
    }
    up_.Put(number, dict);
    return Ref(number);
  }

  // The outline's objects; 0 without bookmarks.
  int WriteOutline() {
    if (doc_.bookmarks.empty()) return 0;
    std::map<int, int> object;  // bookmark id (0 the outline) -> object number
    object[0] = up_.Reserve();
    for (const Bookmark& b : doc_.bookmarks) object[b.id] = up_.Reserve();
    const auto children = [this](int parent) {
      std::vector<const Bookmark*> out;
      for (const Bookmark& b : doc_.bookmarks)
        if (b.parent == parent) out.push_back(&b);
      return out;
    };
    const auto firstLast = [&](int parent) {
      const auto kids = children(parent);
      if (kids.empty()) return QByteArray();
      return " /First " + Ref(object[kids.front()->id]) + " /Last " + Ref(object[kids.back()->id]) +
             " /Count " + QByteArray::number(static_cast<int>(kids.size()));
    };
    up_.Put(object[0], "<< /Type /Outlines" + firstLast(0) + " >>");
    for (const Bookmark& b : doc_.bookmarks) {
      const auto siblings = children(b.parent);
      const auto at = std::find(siblings.begin(), siblings.end(), &b) - siblings.begin();
      QByteArray text = "<< /Title " + pdfobjects::TextString(b.title) + " /Parent " +
                        Ref(object[b.parent]) + firstLast(b.id);
      if (at > 0) text += " /Prev " + Ref(object[siblings[at - 1]->id]);
      if (at + 1 < static_cast<qsizetype>(siblings.size()))
        text += " /Next " + Ref(object[siblings[at + 1]->id]);
      const auto page = page_objects_.find(b.page);
      if (page != page_objects_.end()) text += " /Dest [" + Ref(page->second) + " /Fit]";
      text += " /C [" + Num(b.red / 255.0) + ' ' + Num(b.green / 255.0) + ' ' +
              Num(b.blue / 255.0) + "] /F " + QByteArray::number(b.flags & 3) + " >>";
      up_.Put(object[b.id], text);
    }
    return object[0];
  }

  // The name tree of the embedded files; 0 without any.
  int WriteAttachments() {
    if (doc_.attachments.empty()) return 0;
    std::vector<std::pair<QString, int>> named;
    for (const Attachment& a : doc_.attachments) {
      const int file = up_.Add(pdfobjects::StreamObject(
          " /Type /EmbeddedFile /Params << /Size " + QByteArray::number(a.data.size()) + " >>",
          a.data));
      named.emplace_back(
          a.name,
          up_.Add("<< /Type /Filespec /F " + AsciiString(QUrl::toPercentEncoding(a.name, " ._-")) +
                  " /UF " + pdfobjects::TextString(a.name) + " /EF << /F " + Ref(file) + " >> >>"));
    }
    std::stable_sort(named.begin(), named.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    QByteArray names = "<< /Names [";
    for (const auto& [name, spec] : named)
      names += ' ' + pdfobjects::TextString(name) + ' ' + Ref(spec);
    return up_.Add(names + " ] >>");
  }

  Document& doc_;
  const Source& own_;
  pdfobjects::Update up_;
  std::map<const Source*, int> bases_;
  std::map<int, int> page_objects_;
  std::map<int, QByteArray> forms_;
};

// ---- encryption: the PDF's standard security, 128-bit AES (revision 4) ----

QByteArray Md5(const QByteArray& bytes) {
  return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

QByteArray Rc4(const QByteArray& key, const QByteArray& data) {
  unsigned char box[256];
  for (int i = 0; i < 256; ++i) box[i] = static_cast<unsigned char>(i);
  for (int i = 0, j = 0; i < 256; ++i) {
    j = (j + box[i] + static_cast<unsigned char>(key[i % key.size()])) & 0xFF;
    std::swap(box[i], box[j]);
  }
  QByteArray out(data.size(), '\0');
  for (qsizetype k = 0, i = 0, j = 0; k < data.size(); ++k) {
    i = (i + 1) & 0xFF;
    j = (j + box[i]) & 0xFF;
    std::swap(box[i], box[j]);
    out[k] = static_cast<char>(data[k] ^ box[(box[i] + box[j]) & 0xFF]);
  }
  return out;
}

// A password padded or cut to 32 bytes with the standard's padding.
QByteArray Padded(const QByteArray& password) {
  static const unsigned char kPad[32] = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41,
                                         0x64, 0x00, 0x4E, 0x56, 0xFF, 0xFA, 0x01, 0x08,
                                         0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68, 0x3E, 0x80,
                                         0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};
  return (password.left(32) + QByteArray(reinterpret_cast<const char*>(kPad), 32)).left(32);
}

QByteArray LittleEndian(std::uint32_t value, int bytes) {
  QByteArray out;
  for (int k = 0; k < bytes; ++k) out += static_cast<char>((value >> (8 * k)) & 0xFF);
  return out;
}

// AES-128 in CBC with a random first block, as the crypt filter AESV2 takes it; empty on failure.
QByteArray Aes(const QByteArray& key, const QByteArray& data) {
  QByteArray iv(16, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(iv.data()), 16) != 1) return {};
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  QByteArray out(data.size() + 32, '\0');
  int n = 0, last = 0;
  const bool ok =
      ctx &&
      EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr,
                         reinterpret_cast<const unsigned char*>(key.constData()),
                         reinterpret_cast<const unsigned char*>(iv.constData())) == 1 &&
      EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n,
                        reinterpret_cast<const unsigned char*>(data.constData()),
                        static_cast<int>(data.size())) == 1 &&
      EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n, &last) == 1;
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) return {};
  out.truncate(n + last);
  return iv + out;
}

// The PDF written anew with every string and stream encrypted (a PDF kept with an update holding
// the encrypted objects would still carry the plain ones before it). Empty on a failure.
QByteArray Encrypted(const QByteArray& pdf, const Document& doc) {
  const std::optional<Source> src = Source::Read(pdf);
  if (!src) return {};
  const QByteArray id = Md5(pdf);
  const QByteArray owner = doc.owner_password.isEmpty() ? doc.user_password : doc.owner_password;
  // The owner entry: the padded user password under the owner password's key, 20 rounds.
  QByteArray ownerKey = Md5(Padded(owner));
  for (int k = 0; k < 50; ++k) ownerKey = Md5(ownerKey);
  QByteArray o = Rc4(ownerKey, Padded(doc.user_password));
  for (int k = 1; k <= 19; ++k) {
    QByteArray round = ownerKey;
    for (char& ch : round) ch = static_cast<char>(ch ^ k);
    o = Rc4(round, o);
  }
  // The file key, from the user password, the owner entry, the permissions and the file's id.
  const std::uint32_t p = doc.permissions | 0xFFFFF0C0u;  // the bits the standard reserves as 1
  QByteArray key = Md5(Padded(doc.user_password) + o + LittleEndian(p, 4) + id);
  for (int k = 0; k < 50; ++k) key = Md5(key);
  QByteArray u = Rc4(key, Md5(Padded(QByteArray()) + id));
  for (int k = 1; k <= 19; ++k) {
    QByteArray round = key;
    for (char& ch : round) ch = static_cast<char>(ch ^ k);
    u = Rc4(round, u);
  }
  u += QByteArray(16, '\0');

  QByteArray out = "%PDF-1.6\n%\xE2\xE3\xCF\xD3\n";
  std::map<int, qsizetype> offsets;
  bool failed = false;
  for (const auto& [number, offset] : src->Offsets()) {
    (void)offset;
    const QByteArray objectKey = Md5(key + LittleEndian(static_cast<std::uint32_t>(number), 3) +
                                     QByteArray(2, '\0') + "sAlT");
    const auto encrypt = [&objectKey, &failed](const QByteArray& bytes) {
      const QByteArray sealed = Aes(objectKey, bytes);
      if (sealed.isEmpty()) failed = true;
      return sealed;
    };
    QByteArray text = pdfobjects::WithStrings(src->Text(number), encrypt);
    const QByteArray raw = src->RawStream(number);
    const bool stream = text.trimmed().startsWith("<<") && !raw.isNull() &&
                        !pdfobjects::DictValue(text, "/Length").isEmpty();
    offsets[number] = out.size();
    out += QByteArray::number(number) + " 0 obj\n";
    if (stream) {
      const QByteArray sealed = encrypt(raw);
      out += pdfobjects::WithKey(text, "/Length", QByteArray::number(sealed.size())) +
             "\nstream\n" + sealed + "\nendstream";
    } else {
      out += text;
    }
    out += "\nendobj\n";
  }
  const int encryptObject = src->Size();
  offsets[encryptObject] = out.size();
  out += QByteArray::number(encryptObject) +
         " 0 obj\n<< /Filter /Standard /V 4 /R 4 /Length 128 /CF << /StdCF << /AuthEvent /DocOpen "
         "/CFM /AESV2 /Length 16 >> >> /StmF /StdCF /StrF /StdCF /O <" +
         o.toHex() + "> /U <" + u.toHex() + "> /P " +
         QByteArray::number(static_cast<std::int32_t>(p)) + " >>\nendobj\n";
  const qsizetype xref = out.size();
  out += "xref\n0 " + QByteArray::number(encryptObject + 1) + "\n0000000000 65535 f \n";
  for (int n = 1; n <= encryptObject; ++n) {
    const auto it = offsets.find(n);
    out += it == offsets.end()
               ? QByteArray("0000000000 00000 f \n")
               : QByteArray::number(it->second).rightJustified(10, '0') + " 00000 n \n";
  }
  out +=
      "trailer\n<< /Size " + QByteArray::number(encryptObject + 1) + " /Root " + Ref(src->Root());
  if (src->Info()) out += " /Info " + Ref(src->Info());
  out += " /Encrypt " + Ref(encryptObject) + " /ID [<" + id.toHex() + "> <" + id.toHex() +
         ">] >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
  return failed ? QByteArray() : out;
}

// Whether the document is only what the writer wrote: its pages in the order drawn, nothing
// placed, kept or read besides.
bool IsPlain(const Document& doc) {
  if (!doc.bookmarks.empty() || !doc.info.empty() || !doc.attachments.empty() || doc.loaded)
    return false;
  if (static_cast<int>(doc.pages.size()) != doc.writer_pages) return false;
  for (std::size_t k = 0; k < doc.pages.size(); ++k) {
    const Page& p = doc.pages[k];
    if (p.origin.writer_page != static_cast<int>(k) || p.rotation || !p.placed.empty() ||
        !p.links.empty())
      return false;
  }
  return true;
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
  } else if (!QFile::exists(doc.path) || !pdftext::MapRadicalsInFile(doc.path)) {
    return false;
  }
  if (IsPlain(doc) && !doc.encrypt) return true;
  QByteArray written = doc.bytes;
  if (!doc.in_memory) {
    QFile file(doc.path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    written = file.readAll();
  }
  const std::optional<Source> own = Source::Read(written);
  if (!own || own->Pages().size() != static_cast<std::size_t>(std::max(doc.writer_pages, 1)))
    return false;
  const QByteArray tail = IsPlain(doc) ? QByteArray() : UpdateBuilder(doc, *own).Tail();
  if (doc.encrypt) {
    const QByteArray sealed = Encrypted(written + tail, doc);
    if (sealed.isEmpty()) return false;
    if (doc.in_memory) {
      doc.bytes = sealed;
      return true;
    }
    QSaveFile file(doc.path);
    return file.open(QIODevice::WriteOnly) && file.write(sealed) == sealed.size() && file.commit();
  }
  if (doc.in_memory) {
    doc.bytes += tail;
    return true;
  }
  // An update is appended: what the writer wrote stays as it was.
  QFile file(doc.path);
  return file.open(QIODevice::Append) && file.write(tail) == tail.size() && file.flush();
}

// The bytes of a finished document; nothing when it cannot be finished or read.
std::optional<QByteArray> FinishedBytes(Context* c) {
  if (!c->document || !Finish(c)) return std::nullopt;
  if (c->document->in_memory) return c->document->bytes;
  QFile file(c->document->path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll();
}

// The document of the context, open and changeable; null (reported) otherwise.
Document* Changeable(Context* c) {
  if (!c) return nullptr;
  if (!c->document || c->document->finished) {
    c->Fail(kNoDocument, "No document is open");
    return nullptr;
  }
  if (c->document->read_only) {
    c->Fail(kReadOnly, "The document is open read-only");
    return nullptr;
  }
  return c->document.get();
}

// The page at `index` of the document's order; null (reported) for none.
Page* PageAt(Context* c, int index) {
  if (!c) return nullptr;
  if (!c->document) {
    c->Fail(kNoDocument, "No document is open");
    return nullptr;
  }
  auto& pages = c->document->pages;
  if (index < 0 || index >= static_cast<int>(pages.size())) {
    c->Fail(kBadArgument, "Page index out of range");
    return nullptr;
  }
  return &pages[static_cast<std::size_t>(index)];
}

Page* PageById(Document& doc, int id) {
  for (Page& p : doc.pages)
    if (p.id == id) return &p;
  return nullptr;
}

Resource* ResourceById(Context* c, int id) {
  if (!c || !c->document) return nullptr;
  for (Resource& r : c->document->resources)
    if (r.id == id) return &r;
  c->Fail(kBadArgument, "No such resource");
  return nullptr;
}

// Starts a page of the writer, of `millimetres`, drawn in `pixels`; its surface, or null
// (reported).
QPainter* StartWriterPage(Context* c, QSizeF millimetres, QSize pixels) {
  Document& doc = *c->document;
  const QPageSize size(millimetres, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
  doc.writer->setPageMargins(QMarginsF(0, 0, 0, 0));
  doc.writer->setPageSize(size);
  // The caller's pixels per inch, across and down.
  const auto perInch = [](int pixels, double mm) {
    return std::max(1, static_cast<int>(std::lround(pixels * 25.4 / mm)));
  };
  doc.writer->SetPixelsPerInch(perInch(pixels.width(), millimetres.width()),
                               perInch(pixels.height(), millimetres.height()));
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
  ++doc.writer_pages;
  doc.drawn.push_back({pixels, QSizeF(doc.writer->width(), doc.writer->height())});
  doc.drawing_resource = 0;
  // The caller draws in pixels of the page.
  QPainter& p = *doc.painter;
  p.resetTransform();
  p.scale(static_cast<double>(doc.writer->width()) / pixels.width(),
          static_cast<double>(doc.writer->height()) / pixels.height());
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

// A size given in the document's unit and pixels, checked; empty (reported) when out of range.
std::optional<QSizeF> SizeOf(Context* c, int widthUnits, int heightUnits, int widthPixels,
                             int heightPixels) {
  if (widthUnits <= 0 || heightUnits <= 0 || widthPixels <= 0 || heightPixels <= 0) {
    c->Fail(kBadArgument, "Page size out of range");
    return std::nullopt;
  }
  const double mm = MillimetresPerUnit(c->unit);
  return QSizeF(widthUnits * mm, heightUnits * mm);
}

// A new page of the writer placed at `index` of the document's order.
void* NewPage(Context* c, int index, int widthUnits, int heightUnits, int widthPixels,
              int heightPixels) {
  Document* doc = Changeable(c);
  if (!doc) return nullptr;
  if (index < 0 || index > static_cast<int>(doc->pages.size())) {
    c->Fail(kBadArgument, "Page index out of range");
    return nullptr;
  }
  const auto mm = SizeOf(c, widthUnits, heightUnits, widthPixels, heightPixels);
  if (!mm) return nullptr;
  const QSize pixels(widthPixels, heightPixels);
  QPainter* p = StartWriterPage(c, *mm, pixels);
  if (!p) return nullptr;
  Page page;
  page.id = doc->next_id++;
  page.origin.writer_page = doc->writer_pages - 1;
  page.millimetres = *mm;
  page.pixels = pixels;
  doc->pages.insert(doc->pages.begin() + index, page);
  doc->last_page = page.id;
  return p;
}

// The other context of a copy between documents, its document finished and read; nothing
// (reported on `c`) when it has none.
std::shared_ptr<const Source> SourceOfOther(Context* c, void* other) {
  Context* from = nullptr;
  {
    const std::lock_guard<std::mutex> lock(g_contextsLock);
    for (Context* k : g_contexts)
      if (k == other && k != c) from = k;
  }
  if (!from || !from->document) {
    c->Fail(kBadArgument, "The other context has no document");
    return nullptr;
  }
  const auto bytes = FinishedBytes(from);
  std::optional<Source> read = bytes ? Source::Read(*bytes) : std::nullopt;
  if (!read || read->Encrypted()) {
    c->Fail(kBadData, "The other document could not be read");
    return nullptr;
  }
  return std::make_shared<const Source>(std::move(*read));
}

// A page of another PDF as a page of this document.
Page PageFrom(Document& doc, const std::shared_ptr<const Source>& source, int object) {
  Page page;
  page.id = doc.next_id++;
  page.origin.source = source;
  page.origin.source_page = object;
  const QRectF box = source->MediaBox(object);
  page.millimetres = QSizeF(box.width() * 25.4 / 72, box.height() * 25.4 / 72);
  // Drawn on at 96 pixels to the inch.
  page.pixels = QSize(std::max(1, static_cast<int>(std::lround(box.width() * 96 / 72))),
                      std::max(1, static_cast<int>(std::lround(box.height() * 96 / 72))));
  page.rotation =
      ((source->Value(source->Text(object), "/Rotate", true).trimmed().toInt() % 360) + 360) % 360;
  return page;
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
  const int end = c->document ? static_cast<int>(c->document->pages.size()) : 0;
  return NewPage(c, end, widthUnits, heightUnits, widthPixels, heightPixels);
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
  *count = static_cast<int>(c->document->pages.size());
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

// ---- documents read, saved and looked into ----

namespace {

// A document read from `bytes`: its pages, and its information, kept in memory.
int LoadDocument(Context* c, const QByteArray& bytes, bool readOnly) {
  std::optional<Source> read = Source::Read(bytes);
  if (!read || read->Encrypted()) return c->Fail(kBadData, "Not a PDF this library reads");
  if (!StartDocument(c, true, QString())) return 0;
  Document& doc = *c->document;
  doc.loaded = std::make_shared<const Source>(std::move(*read));
  for (int object : doc.loaded->Pages()) doc.pages.push_back(PageFrom(doc, doc.loaded, object));
  if (!doc.pages.empty()) doc.last_page = doc.pages.back().id;
  const QByteArray info = doc.loaded->Text(doc.loaded->Info());
  for (const char* key : {"/Title", "/Author", "/Subject", "/Keywords", "/Creator", "/Producer"}) {
    const QByteArray value = doc.loaded->Value(info, key, true).trimmed();
    if (!value.isEmpty()) doc.info[QByteArray(key)] = pdfobjects::DecodeString(value);
  }
  doc.read_only = readOnly;
  return 1;
}

int ReadFileAndLoad(Context* c, const QString& path, bool readOnly) {
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
    return c->Fail(kNotFound, ("Cannot read file '" + path + "'").toUtf8());
  return LoadDocument(c, file.readAll(), readOnly);
}

// `bytes` written whole to `path`, or not at all.
int WriteWhole(Context* c, const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::WriteOnly))
    return c->Fail(kCannotOpen, ("Cannot create file '" + path + "'").toUtf8());
  if (file.write(bytes) != bytes.size() || !file.commit())
    return c->Fail(kWriteFault, ("The document could not be written to '" + path + "'").toUtf8());
  return 1;
}

// The finished document written whole to `path`, or not at all.
int SaveFinished(Context* c, const QString& path) {
  if (!c) return 0;
  if (!c->document) return c->Fail(kNoDocument, "No document is open");
  const auto bytes = FinishedBytes(c);
  if (!bytes) return c->Fail(kWriteFault, "The document could not be written");
  return WriteWhole(c, path, *bytes);
}

// A text handed out in two calls: without a buffer its length; then the text into a buffer of
// `*length` characters, which must hold it with its terminating zero.
template <typename Char>
int GiveText(Context* c, const std::basic_string<Char>& text, Char* buffer, std::uint32_t* length) {
  if (!length) return c->Fail(kBadArgument, "No length to fill");
  const auto n = static_cast<std::uint32_t>(text.size());
  if (!buffer) {
    *length = n;
    return 1;
  }
  if (*length < n + 1) return c->Fail(kBadArgument, "Buffer too small");
  std::copy(text.begin(), text.end(), buffer);
  buffer[n] = 0;
  *length = n;
  return 1;
}

// Bytes handed out as SaveToData hands out the document.
int GiveData(Context* c, const QByteArray& bytes, void* data, std::uint32_t* length) {
  if (!length) return c->Fail(kBadArgument, "No length to fill");
  if (!data) {
    *length = static_cast<std::uint32_t>(bytes.size());
    return 1;
  }
  if (*length < static_cast<std::uint32_t>(bytes.size()))
    return c->Fail(kBadArgument, "Buffer too small");
  std::memcpy(data, bytes.constData(), static_cast<std::size_t>(bytes.size()));
  *length = static_cast<std::uint32_t>(bytes.size());
  return 1;
}

QString Wide(const wchar_t* text) { return text ? QString::fromWCharArray(text) : QString(); }

// The name of a document information entry as the PDF writes it ("/Title"); empty when the
// name is not one a PDF name can carry plainly.
QByteArray InfoKey(const wchar_t* name) {
  const QString s = Wide(name);
  if (s.isEmpty()) return {};
  for (QChar ch : s)
    if (!(ch.isLetterOrNumber() && ch.unicode() < 128)) return {};
  return "/" + s.toLatin1();
}

Document* WithDocument(Context* c) {
  if (!c) return nullptr;
  if (!c->document) c->Fail(kNoDocument, "No document is open");
  return c->document.get();
}

Signature* SignatureAt(Context* c, int index) {
  Document* doc = WithDocument(c);
  if (!doc) return nullptr;
  if (index < 0 || index >= static_cast<int>(doc->signatures.size())) {
    c->Fail(kBadArgument, "No such signature");
    return nullptr;
  }
  return &doc->signatures[static_cast<std::size_t>(index)];
}

const Attachment* AttachmentAt(Context* c, int index) {
  Document* doc = WithDocument(c);
  if (!doc) return nullptr;
  if (index < 0 || index >= static_cast<int>(doc->attachments.size())) {
    c->Fail(kBadArgument, "No such embedded file");
    return nullptr;
  }
  return &doc->attachments[static_cast<std::size_t>(index)];
}

int Embed(Context* c, const QString& name, const QByteArray& data) {
  Document* doc = Changeable(c);
  if (!doc) return 0;
  if (name.isEmpty()) return c->Fail(kBadArgument, "An embedded file needs a name");
  doc->attachments.push_back({name, data});
  return static_cast<int>(doc->attachments.size());
}

int EmbedPath(Context* c, const QString& path) {
  if (!c) return 0;
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
    return c->Fail(kNotFound, ("Cannot read file '" + path + "'").toUtf8());
  return Embed(c, QFileInfo(path).fileName(), file.readAll());
}

int NewBookmark(Context* c, int parent, int after, const wchar_t* title, unsigned red,
                unsigned green, unsigned blue, int flags) {
  Document* doc = Changeable(c);
  if (!doc) return 0;
  if (!title) return c->Fail(kBadArgument, "A bookmark needs a title");
  const auto known = [doc](int id) {
    return std::any_of(doc->bookmarks.begin(), doc->bookmarks.end(),
                       [id](const Bookmark& b) { return b.id == id; });
  };
  if ((parent && !known(parent)) || (after && !known(after)))
    return c->Fail(kBadArgument, "No such bookmark");
  Bookmark b;
  b.id = doc->next_id++;
  b.parent = parent;
  b.title = Wide(title);
  b.red = static_cast<int>(red & 0xFF);
  b.green = static_cast<int>(green & 0xFF);
  b.blue = static_cast<int>(blue & 0xFF);
  b.flags = flags;
  b.page = doc->last_page;
  auto at = doc->bookmarks.end();
  if (after) {
    at = std::find_if(doc->bookmarks.begin(), doc->bookmarks.end(),
                      [after](const Bookmark& x) { return x.id == after; });
    b.parent = at->parent;
    ++at;
  }
  doc->bookmarks.insert(at, b);
  return b.id;
}

int Place(Context* c, int resource, const Placement& placement) {
  Document* doc = Changeable(c);
  if (!doc) return 0;
  Page* page = PageById(*doc, doc->last_page);
  if (!page) return c->Fail(kNoDocument, "No page to draw on");
  if (!ResourceById(c, resource)) return 0;
  page->placed.push_back(placement);
  page->placed.back().resource = resource;
  return 1;
}

// The sizes of a page or resource in the document's unit.
int GiveSize(Context* c, QSizeF millimetres, double* width, double* height) {
  if (!width || !height) return c->Fail(kBadArgument, "No size to fill");
  const double mm = MillimetresPerUnit(c->unit);
  *width = millimetres.width() / mm;
  *height = millimetres.height() / mm;
  return 1;
}

}  // namespace

PDFDRAW_EXPORT int pdfdraw_LoadFromFileW(void* context, const wchar_t* fileName, int readOnly) {
  Context* c = Of(context);
  return c ? ReadFileAndLoad(c, Wide(fileName), readOnly != 0) : 0;
}

PDFDRAW_EXPORT int pdfdraw_LoadFromFile(void* context, const char* fileName, int readOnly) {
  Context* c = Of(context);
  return c ? ReadFileAndLoad(c, fileName ? QString::fromLocal8Bit(fileName) : QString(),
                             readOnly != 0)
           : 0;
}

PDFDRAW_EXPORT int pdfdraw_LoadFromData(void* context, const void* data, std::uint32_t length,
                                        int readOnly) {
  Context* c = Of(context);
  if (!c) return 0;
  if (!data) return c->Fail(kBadArgument, "No data");
  return LoadDocument(c, QByteArray(static_cast<const char*>(data), length), readOnly != 0);
}

PDFDRAW_EXPORT int pdfdraw_SaveToFileW(void* context, const wchar_t* fileName) {
  return SaveFinished(Of(context), Wide(fileName));
}

PDFDRAW_EXPORT int pdfdraw_SaveToFile(void* context, const char* fileName) {
  return SaveFinished(Of(context), fileName ? QString::fromLocal8Bit(fileName) : QString());
}

// The document is written encrypted (128-bit AES): opened with the user password with the
// permissions given (the standard's bits: 4 print, 8 change, 16 copy, 32 annotate ...), or with
// the owner password (the user password where none is given) for everything.
PDFDRAW_EXPORT int pdfdraw_PrepareEncryption(void* context, const wchar_t* userPassword,
                                             const wchar_t* ownerPassword,
                                             std::uint32_t permissions) {
  Context* c = Of(context);
  Document* doc = Changeable(c);
  if (!doc) return 0;
  const QString user = Wide(userPassword), owner = Wide(ownerPassword);
  const auto latin = [](const QString& s) {
    return std::all_of(s.begin(), s.end(), [](QChar ch) { return ch.unicode() < 256; });
  };
  if (!latin(user) || !latin(owner) || user.size() > 32 || owner.size() > 32)
    return c->Fail(kBadArgument, "A password is of at most 32 Latin characters");
  doc->encrypt = true;
  doc->user_password = user.toLatin1();
  doc->owner_password = owner.toLatin1();
  doc->permissions = permissions;
  return 1;
}

// The QPdfWriter of the open document, for callers that work with it themselves.
PDFDRAW_EXPORT void* pdfdraw_GetLowLevelDocument(void* context) {
  Document* doc = WithDocument(Of(context));
  return doc ? doc->writer.get() : nullptr;
}

// A page of its own in the file `fileName`: a 100 millimetre rule and a 4 inch rule, and the
// document's unit and pages, to check what a printer or viewer makes of sizes.
PDFDRAW_EXPORT int pdfdraw_DrawDebugPage(void* context, const char* fileName) {
  Context* c = Of(context);
  if (!c) return 0;
  const QString path = fileName ? QString::fromLocal8Bit(fileName) : QString();
  QFile probe(path);
  if (path.isEmpty() || !probe.open(QIODevice::WriteOnly))
    return c->Fail(kCannotOpen, ("Cannot create file '" + path + "'").toUtf8());
  probe.close();
  QPdfWriter writer(path);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  writer.setResolution(254);  // 10 device pixels to the millimetre
  QPainter p;
  if (!p.begin(&writer)) return c->Fail(kWriteFault, "Cannot write the debug page");
  // A Latin face: Qt's writer leaves the digits of the Chinese faces out of the text map, and
  // this page is read for its numbers.
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(40);
  p.setFont(font);
  p.setPen(QPen(Qt::black, 2));
  // Millimetres along the top rule, tenths of an inch along the lower one.
  p.drawLine(200, 300, 1200, 300);
  for (int mm = 0; mm <= 100; ++mm)
    p.drawLine(200 + mm * 10, 300, 200 + mm * 10, 300 - (mm % 10 ? 20 : 50));
  p.drawText(QPointF(200, 220), QStringLiteral("100 mm"));
  p.drawLine(200, 500, 200 + 1016, 500);
  for (int tenth = 0; tenth <= 40; ++tenth)
    p.drawLine(QPointF(200 + tenth * 25.4, 500),
               QPointF(200 + tenth * 25.4, 500 - (tenth % 10 ? 20 : 50)));
  p.drawText(QPointF(200, 420), QStringLiteral("4 in"));
  int y = 700;
  const auto line = [&p, &y](const QString& text) {
    p.drawText(QPointF(200, y), text);
    y += 60;
  };
  line(QStringLiteral("Unit %1").arg(c->unit));
  if (Document* doc = c->document.get()) {
    line(QStringLiteral("Pages %1").arg(doc->pages.size()));
    const double mm = MillimetresPerUnit(c->unit);
    for (std::size_t k = 0; k < doc->pages.size() && y < 2800; ++k) {
      const Page& page = doc->pages[k];
      line(QStringLiteral("Page %1: %2 x %3 units, %4 x %5 pixels, rotation %6")
               .arg(k + 1)
               .arg(page.millimetres.width() / mm, 0, 'f', 1)
               .arg(page.millimetres.height() / mm, 0, 'f', 1)
               .arg(page.pixels.width())
               .arg(page.pixels.height())
               .arg(page.rotation));
    }
  } else {
    line(QStringLiteral("No document"));
  }
  if (!p.end() || !pdftext::MapRadicalsInFile(path))
    return c->Fail(kWriteFault, "Cannot write the debug page");
  return 1;
}

// ---- pages ----

PDFDRAW_EXPORT void* pdfdraw_InsertPage(void* context, int index, int widthUnits, int heightUnits,
                                        int widthPixels, int heightPixels, int /*flags*/) {
  Context* c = Of(context);
  return c ? NewPage(c, index, widthUnits, heightUnits, widthPixels, heightPixels) : nullptr;
}

// The surface to draw more on page `index`: what is drawn lies over the page as it was.
PDFDRAW_EXPORT void* pdfdraw_UpdatePage(void* context, int index) {
  Context* c = Of(context);
  Document* doc = Changeable(c);
  Page* page = doc ? PageAt(c, index) : nullptr;
  if (!page) return nullptr;
  const int id = page->id;
  const QSizeF mm = page->millimetres;
  const QSize pixels = page->pixels;
  QPainter* p = StartWriterPage(c, mm, pixels);
  if (!p) return nullptr;
  Resource drawn;
  drawn.id = doc->next_id++;
  drawn.origin.writer_page = doc->writer_pages - 1;
  drawn.millimetres = mm;
  drawn.pixels = pixels;
  doc->resources.push_back(drawn);
  Page* again = PageById(*doc, id);
  again->placed.push_back({drawn.id, false, QTransform(), QPointF()});
  doc->last_page = id;
  return p;
}

PDFDRAW_EXPORT int pdfdraw_DeletePage(void* context, int index) {
  Context* c = Of(context);
  Document* doc = Changeable(c);
  if (!doc || !PageAt(c, index)) return 0;
  doc->pages.erase(doc->pages.begin() + index);
  return 1;
}

PDFDRAW_EXPORT int pdfdraw_GetPageSize(void* context, int index, double* width, double* height) {
  Context* c = Of(context);
  const Page* page = PageAt(c, index);
  return page ? GiveSize(c, page->millimetres, width, height) : 0;
}

PDFDRAW_EXPORT int pdfdraw_SetPageRotation(void* context, int index, int degrees) {
  Context* c = Of(context);
  Page* page = Changeable(c) ? PageAt(c, index) : nullptr;
  if (!page) return 0;
  if (degrees % 90 != 0 || degrees < 0 || degrees >= 360)
    return c->Fail(kBadArgument, "Rotation is 0, 90, 180 or 270 degrees");
  page->rotation = degrees;
  return 1;
}

PDFDRAW_EXPORT int pdfdraw_GetPageRotation(void* context, int index, int* degrees) {
  Context* c = Of(context);
  const Page* page = PageAt(c, index);
  if (!page || !degrees) return 0;
  *degrees = page->rotation;
  return 1;
}

PDFDRAW_EXPORT int pdfdraw_AddPagesFrom(void* context, void* from) {
  Context* c = Of(context);
  Document* doc = Changeable(c);
  if (!doc) return 0;
  const auto source = SourceOfOther(c, from);
  if (!source) return 0;
  for (int object : source->Pages()) doc->pages.push_back(PageFrom(*doc, source, object));
  if (!doc->pages.empty()) doc->last_page = doc->pages.back().id;
  return 1;
}

PDFDRAW_EXPORT int pdfdraw_InsertPageFrom(void* context, int index, void* from, int fromIndex) {
  Context* c = Of(context);
  Document* doc = Changeable(c);
  if (!doc) return 0;
  if (index < 0 || index > static_cast<int>(doc->pages.size()))
    return c->Fail(kBadArgument, "Page index out of range");
  const auto source = SourceOfOther(c, from);
  if (!source) return 0;
  if (fromIndex < 0 || fromIndex >= static_cast<int>(source->Pages().size()))
    return c->Fail(kBadArgument, "Page index out of range in the other document");
  const Page page = PageFrom(*doc, source, source->Pages()[static_cast<std::size_t>(fromIndex)]);
  doc->pages.insert(doc->pages.begin() + index, page);
  doc->last_page = page.id;
  return 1;
}

// ---- resources ----

PDFDRAW_EXPORT void* pdfdraw_AddResource(void* context, int widthUnits, int heightUnits,
                                         int widthPixels, int heightPixels) {
  Context* c = Of(context);
  Document* doc = Changeable(c);
  if (!doc) return nullptr;
  const auto mm = SizeOf(c, widthUnits, heightUnits, widthPixels, heightPixels);
  if (!mm) return nullptr;
  QPainter* p = StartWriterPage(c, *mm, QSize(widthPixels, heightPixels));
  if (!p) return nullptr;
  Resource r;
  r.id = doc->next_id++;
  r.origin.writer_page = doc->writer_pages - 1;
  r.millimetres = *mm;
  r.pixels = QSize(widthPixels, heightPixels);
  doc->resources.push_back(r);
  doc->drawing_resource = r.id;
  return p;
}

PDFDRAW_EXPORT int pdfdraw_FinishResource(void* context, void* hDC) {
  Context* c = Of(context);
  if (!c) return 0;
  Document* doc = c->document.get();
  if (!doc || !doc->drawing_resource || hDC != doc->painter.get())
    return c->Fail(kBadArgument, "Not the surface of a resource of this document");
  const int id = doc->drawing_resource;
  doc->drawing_resource = 0;
  return id;
}

PDFDRAW_EXPORT int pdfdraw_PageToResource(void* context, int index) {
  Context* c = Of(context);
  Document* doc = Changeable(c);
  const Page* page = doc ? PageAt(c, index) : nullptr;
  if (!page) return 0;
  Resource r;
  r.id = doc->next_id++;
  r.origin = page->origin;
  r.placed = page->placed;
  r.millimetres = page->millimetres;
  r.pixels = page->pixels;
  doc->resources.push_back(r);
  return r.id;
}

PDFDRAW_EXPORT int pdfdraw_AddPageFromAsResource(void* context, void* from, int fromIndex,
                                                 int keepRotation) {
  Context* c = Of(context);
  Document* doc = Changeable(c);
  if (!doc) return 0;
  const auto source = SourceOfOther(c, from);
  if (!source) return 0;
  if (fromIndex < 0 || fromIndex >= static_cast<int>(source->Pages().size()))
    return c->Fail(kBadArgument, "Page index out of range in the other document");
  const Page page = PageFrom(*doc, source, source->Pages()[static_cast<std::size_t>(fromIndex)]);
  Resource r;
  r.id = page.id;
  r.origin = page.origin;
  r.millimetres = page.millimetres;
  r.pixels = page.pixels;
  if (keepRotation && (page.rotation == 90 || page.rotation == 270)) {
    r.millimetres.transpose();
    r.pixels.transpose();
  }
  r.origin.turned = keepRotation != 0;
  doc->resources.push_back(r);
  return r.id;
}

PDFDRAW_EXPORT int pdfdraw_GetResourceSize(void* context, int resource, double* width,
                                           double* height) {
  Context* c = Of(context);
  const Resource* r = ResourceById(c, resource);
  return r ? GiveSize(c, r->millimetres, width, height) : 0;
}

PDFDRAW_EXPORT int pdfdraw_DrawResource(void* context, int resource, int x, int y) {
  Placement placement;
  placement.at_point = true;
  placement.at = QPointF(x, y);
  return Place(Of(context), resource, placement);
}

// The matrix in thousandths: m11 m12 m21 m22 dx dy, from the resource's pixels to the page's.
PDFDRAW_EXPORT int pdfdraw_DrawResourceWithMatrix(void* context, int resource, int m11, int m12,
                                                  int m21, int m22, int dx, int dy) {
  Placement placement;
  placement.matrix =
      QTransform(m11 / 1000.0, m12 / 1000.0, m21 / 1000.0, m22 / 1000.0, dx / 1000.0, dy / 1000.0);
  return Place(Of(context), resource, placement);
}

// ---- outline and links ----

PDFDRAW_EXPORT int pdfdraw_CreateBookmarkRoot(void* context, const wchar_t* title, unsigned red,
                                              unsigned green, unsigned blue, int flags) {
  return NewBookmark(Of(context), 0, 0, title, red, green, blue, flags);
}

PDFDRAW_EXPORT int pdfdraw_CreateBookmarkChild(void* context, int parent, const wchar_t* title,
                                               unsigned red, unsigned green, unsigned blue,
                                               int flags) {
  Context* c = Of(context);
  if (c && !parent) return c->Fail(kBadArgument, "No such bookmark");
  return NewBookmark(c, parent, 0, title, red, green, blue, flags);
}

PDFDRAW_EXPORT int pdfdraw_CreateBookmarkSibling(void* context, int bookmark, const wchar_t* title,
                                                 unsigned red, unsigned green, unsigned blue,
                                                 int flags) {
  Context* c = Of(context);
  if (c && !bookmark) return c->Fail(kBadArgument, "No such bookmark");
  return NewBookmark(c, 0, bookmark, title, red, green, blue, flags);
}

// A link to `uri` over the rectangle, in the pixels of the page drawn last; its number there.
PDFDRAW_EXPORT int pdfdraw_CreateLinkAnnotation(void* context, int left, int top, int right,
                                                int bottom, const wchar_t* uri) {
  Context* c = Of(context);
  Document* doc = Changeable(c);
  if (!doc) return 0;
  Page* page = PageById(*doc, doc->last_page);
  if (!page) return c->Fail(kNoDocument, "No page to put a link on");
  const QUrl url(Wide(uri));
  if (!uri || !url.isValid() || url.isRelative())
    return c->Fail(kBadArgument, "A link needs an absolute address");
  page->links.push_back({QRectF(QPointF(left, top), QPointF(right, bottom)), Wide(uri)});
  return static_cast<int>(page->links.size());
}

// ---- document information ----

PDFDRAW_EXPORT int pdfdraw_SetDocumentInfo(void* context, const wchar_t* name,
                                           const wchar_t* value) {
  Context* c = Of(context);
  Document* doc = Changeable(c);
  if (!doc) return 0;
  const QByteArray key = InfoKey(name);
  if (key.isEmpty() || !value) return c->Fail(kBadArgument, "Not a document information name");
  doc->info[key] = Wide(value);
  return 1;
}

PDFDRAW_EXPORT int pdfdraw_GetDocumentInfo(void* context, const wchar_t* name, wchar_t* buffer,
                                           std::uint32_t* length) {
  Context* c = Of(context);
  Document* doc = WithDocument(c);
  if (!doc) return 0;
  const auto it = doc->info.find(InfoKey(name));
  if (it == doc->info.end()) return c->Fail(kNotFound, "No such document information");
  return GiveText(c, it->second.toStdWString(), buffer, length);
}

PDFDRAW_EXPORT int pdfdraw_GetDocumentInfoExists(void* context, const wchar_t* name, int* exists) {
  Document* doc = WithDocument(Of(context));
  if (!doc || !exists) return 0;
  *exists = doc->info.count(InfoKey(name)) ? 1 : 0;
  return 1;
}

// ---- embedded files ----

PDFDRAW_EXPORT int pdfdraw_EmbedFileW(void* context, const wchar_t* fileName) {
  return EmbedPath(Of(context), Wide(fileName));
}

PDFDRAW_EXPORT int pdfdraw_EmbedFile(void* context, const char* fileName) {
  return EmbedPath(Of(context), fileName ? QString::fromLocal8Bit(fileName) : QString());
}

PDFDRAW_EXPORT int pdfdraw_EmbedDataW(void* context, const wchar_t* name, const void* data,
                                      std::uint32_t length) {
  Context* c = Of(context);
  if (c && !data) return c->Fail(kBadArgument, "No data");
  return Embed(c, Wide(name), QByteArray(static_cast<const char*>(data), length));
}

PDFDRAW_EXPORT int pdfdraw_EmbedData(void* context, const char* name, const void* data,
                                     std::uint32_t length) {
  Context* c = Of(context);
  if (c && !data) return c->Fail(kBadArgument, "No data");
  return Embed(c, name ? QString::fromUtf8(name) : QString(),
               QByteArray(static_cast<const char*>(data), length));
}

PDFDRAW_EXPORT int pdfdraw_GetEmbeddedFileCount(void* context) {
  Document* doc = WithDocument(Of(context));
  return doc ? static_cast<int>(doc->attachments.size()) : -1;
}

PDFDRAW_EXPORT int pdfdraw_GetEmbeddedFileNameW(void* context, int index, wchar_t* buffer,
                                                std::uint32_t* length) {
  Context* c = Of(context);
  const Attachment* a = AttachmentAt(c, index);
  return a ? GiveText(c, a->name.toStdWString(), buffer, length) : 0;
}

PDFDRAW_EXPORT int pdfdraw_GetEmbeddedFileName(void* context, int index, char* buffer,
                                               std::uint32_t* length) {
  Context* c = Of(context);
  const Attachment* a = AttachmentAt(c, index);
  return a ? GiveText(c, a->name.toUtf8().toStdString(), buffer, length) : 0;
}

PDFDRAW_EXPORT int pdfdraw_GetEmbeddedFileData(void* context, int index, void* data,
                                               std::uint32_t* length) {
  Context* c = Of(context);
  const Attachment* a = AttachmentAt(c, index);
  return a ? GiveData(c, a->data, data, length) : 0;
}

// ---- signatures ----
// The signature fields and what they say are kept. A document is signed through the caller's
// signer (the manual saves) or with a certificate and key given to the library (OpenSSL's CMS).

PDFDRAW_EXPORT int pdfdraw_GetDocumentIsSigned(void* context, int* isSigned) {
  Document* doc = WithDocument(Of(context));
  if (!doc || !isSigned) return 0;
  const bool signedHere = std::any_of(doc->signatures.begin(), doc->signatures.end(),
                                      [](const Signature& s) { return !s.data.isEmpty(); });
  *isSigned = signedHere || (doc->loaded && doc->loaded->Bytes().contains("/ByteRange")) ? 1 : 0;
  return 1;
}

PDFDRAW_EXPORT int pdfdraw_GetSignatureCount(void* context, int* count) {
  Document* doc = WithDocument(Of(context));
  if (!doc || !count) return 0;
  *count = static_cast<int>(doc->signatures.size());
  return 1;
}

PDFDRAW_EXPORT int pdfdraw_CreateSignature(void* context, const char* name, int* index) {
  Context* c = Of(context);
  Document* doc = Changeable(c);
  if (!doc || !index) return 0;
  if (!name || !*name) return c->Fail(kBadArgument, "A signature needs a name");
  Signature s;
  s.name = name;
  doc->signatures.push_back(s);
  *index = static_cast<int>(doc->signatures.size()) - 1;
  return 1;
}

PDFDRAW_EXPORT int pdfdraw_GetSignatureName(void* context, int index, char* buffer,
                                            std::uint32_t* length) {
  Context* c = Of(context);
  const Signature* s = SignatureAt(c, index);
  return s ? GiveText(c, s->name.toStdString(), buffer, length) : 0;
}

PDFDRAW_EXPORT int pdfdraw_GetSignatureHasData(void* context, int index, int* hasData) {
  const Signature* s = SignatureAt(Of(context), index);
  if (!s || !hasData) return 0;
  *hasData = s->data.isEmpty() ? 0 : 1;
  return 1;
}

PDFDRAW_EXPORT int pdfdraw_GetSignatureData(void* context, int index, void* data,
                                            std::uint32_t* length) {
  Context* c = Of(context);
  const Signature* s = SignatureAt(c, index);
  if (!s) return 0;
  if (s->data.isEmpty()) return c->Fail(kNotFound, "The signature is not signed");
  return GiveData(c, s->data, data, length);
}

// The (offset, length) pairs of the bytes the signature covers, as numbers.
PDFDRAW_EXPORT int pdfdraw_GetSignatureRanges(void* context, int index, std::uint32_t* ranges,
                                              std::uint32_t* count) {
  Context* c = Of(context);
  const Signature* s = SignatureAt(c, index);
  if (!s || !count) return 0;
  if (s->ranges.empty()) return c->Fail(kNotFound, "The signature is not signed");
  const auto n = static_cast<std::uint32_t>(s->ranges.size());
  if (!ranges) {
    *count = n;
    return 1;
  }
  if (*count < n) return c->Fail(kBadArgument, "Buffer too small");
  std::copy(s->ranges.begin(), s->ranges.end(), ranges);
  *count = n;
  return 1;
}

PDFDRAW_EXPORT int pdfdraw_GetSignatureDate(void* context, int index, std::int64_t* date) {
  const Signature* s = SignatureAt(Of(context), index);
  if (!s || !date) return 0;
  *date = s->date;
  return 1;
}

PDFDRAW_EXPORT int pdfdraw_SetSignatureDate(void* context, int index, std::int64_t date) {
  Signature* s = SignatureAt(Of(context), index);
  if (!s) return 0;
  s->date = date;
  return 1;
}

PDFDRAW_EXPORT int pdfdraw_GetSignatureReason(void* context, int index, wchar_t* buffer,
                                              std::uint32_t* length) {
  Context* c = Of(context);
  const Signature* s = SignatureAt(c, index);
  return s ? GiveText(c, s->reason.toStdWString(), buffer, length) : 0;
}

PDFDRAW_EXPORT int pdfdraw_SetSignatureReason(void* context, int index, const wchar_t* reason) {
  Signature* s = SignatureAt(Of(context), index);
  if (!s) return 0;
  s->reason = Wide(reason);
  return 1;
}

PDFDRAW_EXPORT int pdfdraw_GetSignatureLocation(void* context, int index, wchar_t* buffer,
                                                std::uint32_t* length) {
  Context* c = Of(context);
  const Signature* s = SignatureAt(c, index);
  return s ? GiveText(c, s->location.toStdWString(), buffer, length) : 0;
}

PDFDRAW_EXPORT int pdfdraw_SetSignatureLocation(void* context, int index, const wchar_t* location) {
  Signature* s = SignatureAt(Of(context), index);
  if (!s) return 0;
  s->location = Wide(location);
  return 1;
}

PDFDRAW_EXPORT int pdfdraw_GetSignatureCreator(void* context, int index, char* buffer,
                                               std::uint32_t* length) {
  Context* c = Of(context);
  const Signature* s = SignatureAt(c, index);
  return s ? GiveText(c, s->creator.toStdString(), buffer, length) : 0;
}

PDFDRAW_EXPORT int pdfdraw_SetSignatureCreator(void* context, int index, const char* creator) {
  Signature* s = SignatureAt(Of(context), index);
  if (!s) return 0;
  s->creator = creator ? QByteArray(creator) : QByteArray();
  return 1;
}

// 0 no visible appearance, 1 the signer's name, 2 the name and the date.
PDFDRAW_EXPORT int pdfdraw_SetSignatureAppearance(void* context, int index, int kind) {
  Context* c = Of(context);
  Signature* s = SignatureAt(c, index);
  if (!s) return 0;
  if (kind < 0 || kind > 2) return c->Fail(kBadArgument, "No such appearance");
  s->appearance = kind;
  return 1;
}

// The room kept for the signature, in bytes.
PDFDRAW_EXPORT int pdfdraw_SetSignatureSize(void* context, int index, std::uint32_t size) {
  Context* c = Of(context);
  Signature* s = SignatureAt(c, index);
  if (!s) return 0;
  if (size == 0 || size > (1u << 20)) return c->Fail(kBadArgument, "Signature size out of range");
  s->size = size;
  return 1;
}

using AppendSignatureData = int (*)(const void*, std::uint32_t, void*);
using FinishSignature = int (*)(void*, std::uint32_t*, void*);

namespace {

// The document signed by the caller's signer: the last signature made gets a field on the first
// page and a value whose signature bytes are left open, appended as an update; the signer is
// handed the bytes around that room, in order, and gives back the signature (at most the room the
// signature asked for, 8,192 bytes unless set), which goes into the room. The signed document;
// nothing (reported) on a failure.
std::optional<QByteArray> SignManually(Context* c, AppendSignatureData append,
                                       FinishSignature finish, void* userData) {
  Document* doc = WithDocument(c);
  if (!doc) return std::nullopt;
  if (!append || !finish) {
    c->Fail(kBadArgument, "The signer's functions are missing");
    return std::nullopt;
  }
  if (doc->signatures.empty()) {
    c->Fail(kBadArgument, "No signature to sign: create one first");
    return std::nullopt;
  }
  if (doc->encrypt) {
    c->Fail(kBadArgument, "An encrypted document is not signed here");
    return std::nullopt;
  }
  Signature& sig = doc->signatures.back();
  const auto finished = FinishedBytes(c);
  std::optional<Source> read = finished ? Source::Read(*finished) : std::nullopt;
  if (!read || read->Pages().empty()) {
    c->Fail(kWriteFault, "The document could not be written");
    return std::nullopt;
  }
  const Source& src = *read;
  pdfobjects::Update up(src);
  const std::uint32_t room = sig.size ? sig.size : 8192;
  // Ten digits for each number of the byte range, filled in once the places are known.
  const QByteArray kPlaceholder = "0000000000 0000000000 0000000000 0000000000";
  QByteArray value = "<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /adbe.pkcs7.detached /Name " +
                     pdfobjects::TextString(QString::fromUtf8(sig.name));
  if (!sig.reason.isEmpty()) value += " /Reason " + pdfobjects::TextString(sig.reason);
  if (!sig.location.isEmpty()) value += " /Location " + pdfobjects::TextString(sig.location);
  if (sig.date)
    value += " /M " + AsciiString(QDateTime::fromSecsSinceEpoch(sig.date, QTimeZone::utc())
                                      .toString(QStringLiteral("'D:'yyyyMMddHHmmss'Z'"))
                                      .toLatin1());
  if (!sig.creator.isEmpty())
    value += " /Prop_Build << /App << /Name " + AsciiString(sig.creator) + " >> >>";
  value += " /ByteRange [" + kPlaceholder + "] /Contents <" + QByteArray(room * 2, '0') + "> >>";
  const int valueObject = up.Add(value);
  const int page = src.Pages().front();
  const int widget = up.Add("<< /Type /Annot /Subtype /Widget /FT /Sig /T " +
                            pdfobjects::TextString(QString::fromUtf8(sig.name)) + " /V " +
                            Ref(valueObject) + " /Rect [0 0 0 0] /F 132 /P " + Ref(page) + " >>");
  const QByteArray pageText = src.Text(page);
  QByteArray annots = src.Value(pageText, "/Annots", true).trimmed();
  annots = annots.startsWith('[') ? annots.chopped(1) : QByteArray("[");
  up.Put(page, pdfobjects::WithKey(pageText, "/Annots", annots + ' ' + Ref(widget) + " ]"));
  up.Put(src.Root(), pdfobjects::WithKey(src.Text(src.Root()), "/AcroForm",
                                         "<< /Fields [" + Ref(widget) + "] /SigFlags 3 >>"));
  QByteArray out = src.Bytes() + up.Tail(src.Root(), src.Info());
  // The room: from the "<" of the value's contents to after its ">".
  const qsizetype rangeAt = out.lastIndexOf("/ByteRange [" + kPlaceholder + "]");
  const qsizetype open = out.indexOf("/Contents <", rangeAt) + 10;
  const qsizetype close = open + 2 + 2 * room;
  const std::vector<std::uint32_t> ranges{0, static_cast<std::uint32_t>(open),
                                          static_cast<std::uint32_t>(close),
                                          static_cast<std::uint32_t>(out.size() - close)};
  QByteArray numbers;
  for (std::uint32_t n : ranges) numbers += QByteArray::number(n).rightJustified(10, '0') + ' ';
  out.replace(rangeAt + 12, kPlaceholder.size(), numbers.chopped(1));
  if (!append(out.constData(), ranges[1], userData) ||
      !append(out.constData() + ranges[2], ranges[3], userData)) {
    c->Fail(kWriteFault, "The signer refused the signed bytes");
    return std::nullopt;
  }
  QByteArray signature(static_cast<qsizetype>(room), '\0');
  std::uint32_t length = room;
  if (!finish(signature.data(), &length, userData) || length == 0 || length > room) {
    c->Fail(kWriteFault, "The signer gave no signature that fits its room");
    return std::nullopt;
  }
  signature.truncate(static_cast<qsizetype>(length));
  const QByteArray hex = signature.toHex().toUpper();
  out.replace(open + 1, hex.size(), hex);
  sig.ranges = ranges;
  sig.data = signature;
  return out;
}

}  // namespace

PDFDRAW_EXPORT int pdfdraw_SaveToFileWithSignManual(void* context, const char* fileName,
                                                    AppendSignatureData append,
                                                    FinishSignature finish, void* userData) {
  Context* c = Of(context);
  if (!c) return 0;
  const auto bytes = SignManually(c, append, finish, userData);
  return bytes ? WriteWhole(c, fileName ? QString::fromLocal8Bit(fileName) : QString(), *bytes) : 0;
}

PDFDRAW_EXPORT int pdfdraw_SaveToFileWithSignManualW(void* context, const wchar_t* fileName,
                                                     AppendSignatureData append,
                                                     FinishSignature finish, void* userData) {
  Context* c = Of(context);
  if (!c) return 0;
  const auto bytes = SignManually(c, append, finish, userData);
  return bytes ? WriteWhole(c, Wide(fileName), *bytes) : 0;
}

// Without a buffer the document is signed and its length answered; with one, the document signed
// then is handed out.
PDFDRAW_EXPORT int pdfdraw_SaveToDataWithSignManual(void* context, AppendSignatureData append,
                                                    FinishSignature finish, void* userData,
                                                    void* data, std::uint32_t* length) {
  Context* c = Of(context);
  Document* doc = WithDocument(c);
  if (!doc || !length) return 0;
  if (!data || doc->signed_bytes.isEmpty()) {
    const auto bytes = SignManually(c, append, finish, userData);
    if (!bytes) return 0;
    doc->signed_bytes = *bytes;
  }
  return GiveData(c, doc->signed_bytes, data, length);
}

namespace {

int AddSigner(Context* c, std::unique_ptr<SignerKeys> keys) {
  if (!keys->certificate || !keys->key || X509_check_private_key(keys->certificate, keys->key) != 1)
    return c->Fail(kBadArgument, "Not a certificate with its private key (or a wrong password)");
  c->signers.push_back(std::move(keys));
  return static_cast<int>(c->signers.size());
}

// The signer of the saves with a signature: it gathers the bytes handed to it and signs them as
// a detached PKCS#7 (CMS) signature with the last signer added.
struct OwnSigner {
  const SignerKeys* keys = nullptr;
  QByteArray bytes;
  static int Append(const void* data, std::uint32_t length, void* self) {
    static_cast<OwnSigner*>(self)->bytes.append(static_cast<const char*>(data),
                                                static_cast<qsizetype>(length));
    return 1;
  }
  static int Finish(void* signature, std::uint32_t* length, void* self) {
    auto* me = static_cast<OwnSigner*>(self);
    BIO* in = BIO_new_mem_buf(me->bytes.constData(), static_cast<int>(me->bytes.size()));
    CMS_ContentInfo* cms = in ? CMS_sign(me->keys->certificate, me->keys->key, me->keys->chain, in,
                                         CMS_DETACHED | CMS_BINARY)
                              : nullptr;
    BIO_free(in);
    unsigned char* der = nullptr;
    const int n = cms ? i2d_CMS_ContentInfo(cms, &der) : 0;
    CMS_ContentInfo_free(cms);
    const bool fits = n > 0 && static_cast<std::uint32_t>(n) <= *length;
    if (fits) {
      std::memcpy(signature, der, static_cast<std::size_t>(n));
      *length = static_cast<std::uint32_t>(n);
    }
    OPENSSL_free(der);
    return fits ? 1 : 0;
  }
};

std::optional<QByteArray> SignWithOwnSigner(Context* c) {
  if (c->signers.empty()) {
    c->Fail(kBadArgument, "No signer: add one first");
    return std::nullopt;
  }
  OwnSigner signer;
  signer.keys = c->signers.back().get();
  return SignManually(c, &OwnSigner::Append, &OwnSigner::Finish, &signer);
}

}  // namespace

// A signer from a certificate (followed by the certificates of its chain) and its private key,
// both as PEM text; the key's password may be null.
PDFDRAW_EXPORT int pdfdraw_AddSignerPEM(void* context, const char* certificate,
                                        const char* privateKey, const char* password) {
  Context* c = Of(context);
  if (!c) return 0;
  if (!certificate || !privateKey)
    return c->Fail(kBadArgument, "A signer needs its certificate and key");
  auto keys = std::make_unique<SignerKeys>();
  if (BIO* b = BIO_new_mem_buf(certificate, -1)) {
    keys->certificate = PEM_read_bio_X509(b, nullptr, nullptr, nullptr);
    keys->chain = sk_X509_new_null();
    while (X509* more = PEM_read_bio_X509(b, nullptr, nullptr, nullptr))
      sk_X509_push(keys->chain, more);
    BIO_free(b);
  }
  if (BIO* b = BIO_new_mem_buf(privateKey, -1)) {
    keys->key =
        PEM_read_bio_PrivateKey(b, nullptr, nullptr, const_cast<char*>(password ? password : ""));
    BIO_free(b);
  }
  ERR_clear_error();
  return AddSigner(c, std::move(keys));
}

// A signer from a PKCS#12 (PFX) file's bytes and its password.
PDFDRAW_EXPORT int pdfdraw_AddSignerPFX(void* context, const void* data, std::uint32_t length,
                                        const wchar_t* password) {
  Context* c = Of(context);
  if (!c) return 0;
  if (!data) return c->Fail(kBadArgument, "A signer needs its PFX data");
  auto keys = std::make_unique<SignerKeys>();
  if (BIO* b = BIO_new_mem_buf(data, static_cast<int>(length))) {
    if (PKCS12* p12 = d2i_PKCS12_bio(b, nullptr)) {
      const QByteArray pass = Wide(password).toUtf8();
      PKCS12_parse(p12, pass.constData(), &keys->key, &keys->certificate, &keys->chain);
      PKCS12_free(p12);
    }
    BIO_free(b);
  }
  ERR_clear_error();
  return AddSigner(c, std::move(keys));
}

PDFDRAW_EXPORT int pdfdraw_SaveToFileWithSign(void* context, const char* fileName) {
  Context* c = Of(context);
  if (!c) return 0;
  const auto bytes = SignWithOwnSigner(c);
  return bytes ? WriteWhole(c, fileName ? QString::fromLocal8Bit(fileName) : QString(), *bytes) : 0;
}

PDFDRAW_EXPORT int pdfdraw_SaveToFileWithSignW(void* context, const wchar_t* fileName) {
  Context* c = Of(context);
  if (!c) return 0;
  const auto bytes = SignWithOwnSigner(c);
  return bytes ? WriteWhole(c, Wide(fileName), *bytes) : 0;
}

// As SaveToDataWithSignManual, with the last signer added.
PDFDRAW_EXPORT int pdfdraw_SaveToDataWithSign(void* context, void* data, std::uint32_t* length) {
  Context* c = Of(context);
  Document* doc = WithDocument(c);
  if (!doc || !length) return 0;
  if (!data || doc->signed_bytes.isEmpty()) {
    const auto bytes = SignWithOwnSigner(c);
    if (!bytes) return 0;
    doc->signed_bytes = *bytes;
  }
  return GiveData(c, doc->signed_bytes, data, length);
}
