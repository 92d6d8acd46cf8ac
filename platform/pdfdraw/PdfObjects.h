// The objects of a finished PDF, as the PDF library reads them back to change a document after
// its writer is done: the page order, rotations, outline, links, embedded files, drawings placed
// as forms, pages taken from other documents. Changes are appended to the file as an update
// (new versions of the objects changed and a cross-reference section of their own), so that the
// bytes the writer wrote stay as they are.
//
// It reads PDFs whose cross-reference is a plain table (as Qt's writer and this library write
// them); a PDF that keeps its objects in compressed object streams is not read.
#pragma once

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace pdfobjects {

// A PDF read: where each object lies, the catalog, the information dictionary and the pages in
// their order.
class Source {
 public:
  // Nothing when `bytes` is not a PDF this can read.
  static std::optional<Source> Read(QByteArray bytes);

  const QByteArray& Bytes() const { return bytes_; }
  int Size() const { return size_; }
  int Root() const { return root_; }
  int Info() const { return info_; }
  qsizetype StartXref() const { return startxref_; }
  const std::vector<int>& Pages() const { return pages_; }
  // Whether its strings and streams are encrypted (then this reads only its structure).
  bool Encrypted() const { return encrypted_; }
  int PagesObject() const { return pages_object_; }
  const std::map<int, qsizetype>& Offsets() const { return offsets_; }

  // The text of object `number` between "obj" and "endobj" (a stream's dictionary only); empty
  // for an object that is not there.
  QByteArray Text(int number) const;
  // The raw bytes of a stream object, as written (still encoded).
  QByteArray RawStream(int number) const;
  // The decoded bytes of a stream object (plain or Flate); nothing when it cannot be decoded.
  std::optional<QByteArray> DecodedStream(int number) const;
  // The value of `key` in a dictionary text: "12 0 R", a number, a name, an array or a
  // dictionary as written; empty without it. References are followed when `follow` is set.
  QByteArray Value(const QByteArray& dictionary, const char* key, bool follow = false) const;
  // The page's media box in points.
  QRectF MediaBox(int page) const;
  // The page's content streams, decoded and joined.
  std::optional<QByteArray> PageContent(int page) const;

 private:
  QByteArray bytes_;
  std::map<int, qsizetype> offsets_;
  int size_ = 0;
  int root_ = 0;
  int info_ = 0;
  int pages_object_ = 0;
  qsizetype startxref_ = 0;
  bool encrypted_ = false;
  std::vector<int> pages_;
};

// The value of `key` in a dictionary text, as written; empty without it.
QByteArray DictValue(const QByteArray& dictionary, const char* key);
// The dictionary with `key` set to `value` (removed when `value` is empty).
QByteArray WithKey(QByteArray dictionary, const char* key, const QByteArray& value);
// The object numbers of the references in `text` ("12 0 R").
std::vector<int> References(const QByteArray& text);
// `text` with every reference's object number moved by `by`.
QByteArray Renumbered(const QByteArray& text, int by);
// A PDF text string of `text` (UTF-16 with its mark, as hexadecimal).
QByteArray TextString(const QString& text);
// The text of a PDF string as written ("(...)" or "<...>").
QString DecodeString(const QByteArray& written);
// The bytes of a PDF string as written.
QByteArray StringBytes(const QByteArray& written);
// `text` (an object's text, no stream) with every string's bytes put through `change` and
// written as hexadecimal.
QByteArray WithStrings(const QByteArray& text,
                       const std::function<QByteArray(const QByteArray&)>& change);
// A stream of `data`, compressed, with the dictionary entries `entries` besides its length.
QByteArray StreamObject(const QByteArray& entries, const QByteArray& data);

// The update appended to a PDF: objects added or replaced, then the cross-reference section and
// the trailer that point back to the PDF's own.
class Update {
 public:
  explicit Update(const Source& source);
  // A fresh object number.
  int Reserve() { return next_++; }
  // Object `number` (new or replacing the PDF's) with the body `body` (all between "obj" and
  // "endobj").
  void Put(int number, const QByteArray& body);
  int Add(const QByteArray& body) {
    const int n = Reserve();
    Put(n, body);
    return n;
  }
  // The PDF with the update appended.
  QByteArray Finish(int root, int info) const;
  // The bytes appended, for a PDF kept in a file.
  QByteArray Tail(int root, int info) const;

 private:
  const Source& source_;
  int next_;
  std::map<int, QByteArray> objects_;
};

}  // namespace pdfobjects
