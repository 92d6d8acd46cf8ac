/*
 * Reads a PDF whose cross-reference is a plain table, and builds an update to append after it.
 * Source::Read follows the chain of xref sections from the last startxref through each /Prev,
 * keeping the newest offset of each object. It takes /Size, /Root, /Info and /Encrypt from the
 * newest trailer only, then gathers the page leaves from the catalog's /Pages. Object text,
 * streams and key lookups all rest on the textual scanners ValueEnd, Entries and DictValue. Update
 * holds object bodies, and Tail writes them with an xref section whose /Prev points back at the
 * source's startxref.
 */
#include "platform/pdfdraw/PdfObjects.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <utility>

namespace pdfobjects {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f'; }
// A zero byte also counts as a delimiter, so a token stops at it.
bool IsDelimiter(char c) { return IsSpace(c) || std::strchr("()<>[]{}/%", c) != nullptr || c == 0; }

qsizetype SkipSpace(const QByteArray& s, qsizetype i) {
  while (i < s.size() && IsSpace(s[i])) ++i;
  return i;
}

// The end (one past) of the value that starts at `i`: a dictionary, array, string, name,
// reference or plain token.
qsizetype ValueEnd(const QByteArray& s, qsizetype i) {
  if (i >= s.size()) return i;
  const char c = s[i];
  // Literal string: depth counts unescaped parentheses, and a backslash skips the next byte so
  // "\)" does not close it. For example "(a(b)c)" reaches depth 1, 2, 1, 0 and returns 7. An
  // unterminated string runs to the end.
  if (c == '(') {
    int depth = 0;
    for (; i < s.size(); ++i) {
      if (s[i] == '\\') {
        ++i;
      } else if (s[i] == '(') {
        ++depth;
      } else if (s[i] == ')' && --depth == 0) {
        return i + 1;
      }
    }
    return i;
  }
  // Dictionary: each key and value inside is skipped by recursion until ">>"; a name key ends at
  // its delimiter, so "/Type/Page" takes two steps.
  if (c == '<' && i + 1 < s.size() && s[i + 1] == '<') {
    qsizetype j = i + 2;
    for (;;) {
      j = SkipSpace(s, j);
      if (j >= s.size()) return j;
      if (s[j] == '>' && j + 1 < s.size() && s[j + 1] == '>') return j + 2;
      j = ValueEnd(s, j);
    }
  }
  // Hex string: ends at the first '>', or at the end of the text when there is none.
  if (c == '<') {
    const qsizetype end = s.indexOf('>', i);
    return end < 0 ? s.size() : end + 1;
  }
  if (c == '[') {
    qsizetype j = i + 1;
    for (;;) {
      j = SkipSpace(s, j);
      if (j >= s.size()) return j;
      if (s[j] == ']') return j + 1;
      j = ValueEnd(s, j);
    }
  }
  if (c == '/') {
    qsizetype j = i + 1;
    while (j < s.size() && !IsDelimiter(s[j])) ++j;
    return j;
  }
  qsizetype j = i;
  while (j < s.size() && !IsDelimiter(s[j])) ++j;
  // A delimiter not handled above (such as ')' or '>') is consumed alone, so the caller's loop
  // still advances.
  if (j == i) return i + 1;
  // "12 0 R": a reference is one value.
  static const QRegularExpression kReference(QStringLiteral("^\\s+\\d+\\s+R(?![^\\s()<>\\[\\]/])"));
  const QRegularExpressionMatch m =
      kReference.match(QString::fromLatin1(s.mid(j, 24)), 0, QRegularExpression::NormalMatch,
                       QRegularExpression::AnchorAtOffsetMatchOption);
  if (m.hasMatch()) return j + m.capturedLength();
  return j;
}

// The entries of a dictionary text, key and value as written.
std::vector<std::pair<QByteArray, QByteArray>> Entries(const QByteArray& dictionary) {
  std::vector<std::pair<QByteArray, QByteArray>> out;
  qsizetype i = SkipSpace(dictionary, 0);
  // Anything that does not begin with "<<" after whitespace gives no entries.
  if (!dictionary.mid(i).startsWith("<<")) return out;
  i += 2;
  for (;;) {
    i = SkipSpace(dictionary, i);
    // Ends at ">>" or at any position that does not start a name key. Duplicate keys are kept in
    // order.
    if (i >= dictionary.size() || dictionary[i] != '/') break;
    const qsizetype keyEnd = ValueEnd(dictionary, i);
    const qsizetype valueStart = SkipSpace(dictionary, keyEnd);
    const qsizetype valueEnd = ValueEnd(dictionary, valueStart);
    out.emplace_back(dictionary.mid(i, keyEnd - i),
                     dictionary.mid(valueStart, valueEnd - valueStart));
    i = valueEnd;
  }
  return out;
}

// The number of a reference "12 0 R"; 0 for anything else.
int ReferenceTo(const QByteArray& value) {
  // simplified() collapses whitespace, so "12\n0  R" also counts. Any other shape gives 0, which
  // callers treat as "no reference".
  const QList<QByteArray> parts = value.simplified().split(' ');
  if (parts.size() != 3 || parts[2] != "R") return 0;
  return parts[0].toInt();
}

// Reads unsigned decimal digits after whitespace. `*end` is set only when there is at least one
// digit.
std::optional<qsizetype> NumberAfter(const QByteArray& s, qsizetype i, qsizetype* end) {
  i = SkipSpace(s, i);
  qsizetype j = i;
  while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
  if (j == i) return std::nullopt;
  *end = j;
  return s.mid(i, j - i).toLongLong();
}

}  // namespace

std::optional<Source> Source::Read(QByteArray bytes) {
  Source src;
  src.bytes_ = std::move(bytes);
  const QByteArray& b = src.bytes_;
  if (!b.startsWith("%PDF-")) return std::nullopt;
  // The last startxref in the file is the newest one when updates have been appended.
  const qsizetype pointer = b.lastIndexOf("startxref");
  if (pointer < 0) return std::nullopt;
  qsizetype end = 0;
  // 9 is the length of "startxref".
  const auto first = NumberAfter(b, pointer + 9, &end);
  if (!first) return std::nullopt;
  src.startxref_ = *first;
  std::set<qsizetype> seen;
  qsizetype section = *first;
  bool latest = true;
  // `seen` stops a /Prev cycle. Offset 0 or one outside the file ends the chain.
  while (section > 0 && section < b.size() && seen.insert(section).second) {
    qsizetype i = section;
    // A section that is not an "xref" table fails the whole read.
    if (!b.mid(i).startsWith("xref")) return std::nullopt;  // a cross-reference stream
    i += 4;
    for (;;) {
      i = SkipSpace(b, i);
      if (b.mid(i, 7) == "trailer") break;
      const auto start = NumberAfter(b, i, &i);
      // Each subsection starts with "first count".
      const auto count = start ? NumberAfter(b, i, &i) : std::nullopt;
      if (!count) return std::nullopt;
      for (qsizetype k = 0; k < *count; ++k) {
        i = SkipSpace(b, i);
        // An entry is read as 18 bytes after whitespace: 10-digit offset, space, 5-digit
        // generation, space, then the type letter at +17. Its line end is skipped by the next
        // SkipSpace.
        if (i + 18 > b.size()) return std::nullopt;
        const int number = static_cast<int>(*start + k);
        // Newer sections come first, so the first entry seen for a number wins. A free entry is
        // kept as -1 so an older 'n' entry cannot bring the object back.
        if (b[i + 17] == 'n' && !src.offsets_.count(number))
          src.offsets_[number] = b.mid(i, 10).toLongLong();
        else if (b[i + 17] == 'f' && !src.offsets_.count(number))
          src.offsets_[number] = -1;
        i += 18;
      }
    }
    // `i` is at "trailer"; 7 skips that word.
    const qsizetype dictStart = SkipSpace(b, i + 7);
    const QByteArray trailer = b.mid(dictStart, ValueEnd(b, dictStart) - dictStart);
    if (latest) {
      src.size_ = DictValue(trailer, "/Size").toInt();
      src.root_ = ReferenceTo(DictValue(trailer, "/Root"));
      src.info_ = ReferenceTo(DictValue(trailer, "/Info"));
      src.encrypted_ = !DictValue(trailer, "/Encrypt").isEmpty();
      latest = false;
    }
    const QByteArray prev = DictValue(trailer, "/Prev");
    // A missing or non-numeric /Prev gives 0 and ends the chain.
    section = prev.isEmpty() ? 0 : prev.toLongLong();
  }
  // Free markers are dropped, so offsets_ holds only objects in use.
  for (auto it = src.offsets_.begin(); it != src.offsets_.end();)
    it = it->second < 0 ? src.offsets_.erase(it) : std::next(it);
  if (!src.root_ || src.size_ <= 0) return std::nullopt;
  src.pages_object_ = ReferenceTo(DictValue(src.Text(src.root_), "/Pages"));
  // The page tree's leaves in order; a node seen twice is not followed again.
  std::set<int> visited;
  // Depth-first walk: kids are pushed in reverse, so the first kid is popped first. For /Kids [5 0
  // R 6 0 R], 6 is pushed, then 5, and 5 comes out first, which keeps document order.
  std::vector<int> stack{src.pages_object_};
  while (!stack.empty()) {
    const int node = stack.back();
    stack.pop_back();
    if (!node || !visited.insert(node).second) continue;
    const QByteArray text = src.Text(node);
    // Any node not typed /Page is treated as an inner node, and its /Kids are followed even when
    // the array is held in another object.
    if (DictValue(text, "/Type").trimmed() == "/Page") {
      src.pages_.push_back(node);
      continue;
    }
    const std::vector<int> kids = References(src.Value(text, "/Kids", true));
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
  }
  return src;
}

// Finds "obj" from the recorded offset and returns the single value after it. For a stream this is
// only the dictionary, because ValueEnd stops at its ">>".
QByteArray Source::Text(int number) const {
  const auto it = offsets_.find(number);
  if (it == offsets_.end() || it->second >= bytes_.size()) return {};
  qsizetype i = bytes_.indexOf("obj", it->second);
  if (i < 0) return {};
  i = SkipSpace(bytes_, i + 3);
  const qsizetype end = ValueEnd(bytes_, i);
  return bytes_.mid(i, end - i);
}

QByteArray Source::RawStream(int number) const {
  const auto it = offsets_.find(number);
  if (it == offsets_.end()) return {};
  qsizetype i = bytes_.indexOf("obj", it->second);
  if (i < 0) return {};
  i = SkipSpace(bytes_, i + 3);
  const QByteArray dictionary = bytes_.mid(i, ValueEnd(bytes_, i) - i);
  i = SkipSpace(bytes_, i + dictionary.size());
  if (bytes_.mid(i, 6) != "stream") return {};
  i += 6;
  // The line end after "stream" may be CRLF or LF; both are skipped.
  if (i < bytes_.size() && bytes_[i] == '\r') ++i;
  if (i < bytes_.size() && bytes_[i] == '\n') ++i;
  // /Length may be an indirect object. When it is missing or not a number it reads as 0, giving an
  // empty stream.
  const qsizetype length = Value(dictionary, "/Length", true).trimmed().toLongLong();
  if (length < 0 || i + length > bytes_.size()) return {};
  return bytes_.mid(i, length);
}

// Only an unfiltered stream or a single FlateDecode filter, bare or in a one-element array, can be
// decoded.
std::optional<QByteArray> Source::DecodedStream(int number) const {
  const QByteArray dictionary = Text(number);
  const QByteArray raw = RawStream(number);
  const QByteArray filter = Value(dictionary, "/Filter", true).trimmed();
  if (filter.isEmpty()) return raw;
  if (filter != "/FlateDecode" && filter != "[/FlateDecode]") return std::nullopt;
  // Qt's inflater takes the expected size first; it grows its buffer past it when needed.
  QByteArray sized(4, '\0');
  // The size guess is eight times the raw size plus 1024, capped at 2^30. For 1000 raw bytes it is
  // 9024, written big-endian as 00 00 23 40.
  const quint32 guess = static_cast<quint32>(std::min<qsizetype>(raw.size() * 8 + 1024, 1 << 30));
  for (int k = 0; k < 4; ++k) sized[k] = static_cast<char>((guess >> (24 - 8 * k)) & 0xFF);
  const QByteArray decoded = qUncompress(sized + raw);
  // An empty result from non-empty input is taken as a failed inflate.
  if (decoded.isEmpty() && !raw.isEmpty()) return std::nullopt;
  return decoded;
}

QByteArray Source::Value(const QByteArray& dictionary, const char* key, bool follow) const {
  QByteArray value = DictValue(dictionary, key);
  // Each hop replaces the value with the whole text of the object it points to. After 8 hops a
  // remaining reference is returned as written.
  for (int hops = 0; follow && hops < 8; ++hops) {
    const int target = ReferenceTo(value);
    if (!target) break;
    value = Text(target);
  }
  return value;
}

QRectF Source::MediaBox(int page) const {
  // Inherited from the page tree where the page has none.
  int node = page;
  // Walks /Parent links for up to 32 levels and takes the first four-number box found.
  for (int depth = 0; node && depth < 32; ++depth) {
    const QByteArray text = Text(node);
    const QByteArray box = Value(text, "/MediaBox", true).trimmed();
    if (box.startsWith('[')) {
      const QList<QByteArray> n = box.mid(1, box.size() - 2).simplified().split(' ');
      if (n.size() == 4)
        return QRectF(QPointF(n[0].toDouble(), n[1].toDouble()),
                      QPointF(n[2].toDouble(), n[3].toDouble()))
            .normalized();
    }
    node = ReferenceTo(DictValue(text, "/Parent"));
  }
  // Used when no node on the chain has a four-number box.
  return QRectF(0, 0, 612, 792);
}

std::optional<QByteArray> Source::PageContent(int page) const {
  const QByteArray contents = DictValue(Text(page), "/Contents").trimmed();
  std::vector<int> streams;
  // /Contents is either a reference to one stream or an array, written directly or in an object of
  // its own. A referenced object whose text starts with '[' is treated as such an array.
  if (const int single = ReferenceTo(contents); single && !Text(single).trimmed().startsWith('['))
    streams.push_back(single);
  else
    streams = References(Value(Text(page), "/Contents", true));
  QByteArray joined;
  for (int s : streams) {
    const auto decoded = DecodedStream(s);
    // One stream that cannot be decoded fails the whole page.
    if (!decoded) return std::nullopt;
    // The newline keeps the last token of one stream apart from the first token of the next.
    joined += *decoded + '\n';
  }
  return joined;
}

QByteArray DictValue(const QByteArray& dictionary, const char* key) {
  // The first entry with the key wins; the key is matched with its slash, as "/Root".
  for (const auto& [k, v] : Entries(dictionary))
    if (k == key) return v;
  return {};
}

QByteArray WithKey(QByteArray dictionary, const char* key, const QByteArray& value) {
  // Rebuilds the dictionary with one entry per line. The other entries keep their order, and the
  // new value goes last.
  QByteArray out = "<<";
  for (const auto& [k, v] : Entries(dictionary))
    if (k != key) out += '\n' + k + ' ' + v;
  if (!value.isEmpty()) out += '\n' + QByteArray(key) + ' ' + value;
  return out + "\n>>";
}

std::vector<int> References(const QByteArray& text) {
  // The lookbehind rejects a digit or dot before the match, so no reference starts inside a longer
  // or decimal number. "/Kids [3 0 R 4 0 R]" gives 3 and 4.
  static const QRegularExpression kRef(QStringLiteral("(?<![\\d.])(\\d+)\\s+(\\d+)\\s+R\\b"));
  std::vector<int> out;
  auto it = kRef.globalMatch(QString::fromLatin1(text));
  while (it.hasNext()) out.push_back(it.next().captured(1).toInt());
  return out;
}

QByteArray Renumbered(const QByteArray& text, int by) {
  // Only the object number changes; the generation and "R" are copied. For example "/Parent 3 0 R"
  // with by = 10 becomes "/Parent 13 0 R".
  static const QRegularExpression kRef(QStringLiteral("(?<![\\d.])(\\d+)(\\s+\\d+\\s+R)\\b"));
  const QString s = QString::fromLatin1(text);
  QString out;
  qsizetype copied = 0;
  auto it = kRef.globalMatch(s);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    out += s.mid(copied, m.capturedStart() - copied);
    out += QString::number(m.captured(1).toInt() + by) + m.captured(2);
    copied = m.capturedEnd();
  }
  out += s.mid(copied);
  // Latin-1 maps every byte to one character and back, so the bytes outside the references are
  // kept.
  return out.toLatin1();
}

QByteArray TextString(const QString& text) {
  QByteArray out = "<FEFF";
  // Each UTF-16 code unit becomes four uppercase hex digits, so "Hi" gives <FEFF00480069>.
  for (QChar c : text) out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
  return out + '>';
}

QByteArray StringBytes(const QByteArray& written) {
  QByteArray raw;
  const QByteArray w = written.trimmed();
  if (w.startsWith('<')) {
    raw = QByteArray::fromHex(w.mid(1, w.size() - 2));
  } else if (w.startsWith('(')) {
    // Stops before the last byte, the closing parenthesis.
    for (qsizetype i = 1; i + 1 < w.size(); ++i) {
      char c = w[i];
      if (c != '\\') {
        raw += c;
        continue;
      }
      c = ++i < w.size() ? w[i] : '\\';
      switch (c) {
        case 'n':
          raw += '\n';
          break;
        case 'r':
          raw += '\r';
          break;
        case 't':
          raw += '\t';
          break;
        case 'b':
          raw += '\b';
          break;
        case 'f':
          raw += '\f';
          break;
        // A backslash before a newline continues the line and adds nothing.
        case '\n':
          break;
        default:
          // Up to three octal digits make one byte, as "\101" gives 0x41. Any other escaped byte,
          // such as "\(", stands for itself.
          if (c >= '0' && c <= '7') {
            int v = 0;
            for (int k = 0; k < 3 && i < w.size() && w[i] >= '0' && w[i] <= '7'; ++k, ++i)
              v = v * 8 + (w[i] - '0');
            // The digit loop ends one past the last digit, and the outer ++i advances again.
            --i;
            raw += static_cast<char>(v);
          } else {
            raw += c;
          }
      }
    }
  }
  return raw;
}

QString DecodeString(const QByteArray& written) {
  const QByteArray raw = StringBytes(written);
  // With the FE FF mark, bytes are read as big-endian UTF-16 pairs and an odd last byte is
  // dropped. Without it, the bytes are read as Latin-1.
  if (raw.startsWith("\xFE\xFF")) {
    QString out;
    for (qsizetype i = 2; i + 1 < raw.size(); i += 2)
      out += QChar(static_cast<char16_t>((static_cast<unsigned char>(raw[i]) << 8) |
                                         static_cast<unsigned char>(raw[i + 1])));
    return out;
  }
  return QString::fromLatin1(raw);
}

QByteArray WithStrings(const QByteArray& text,
                       const std::function<QByteArray(const QByteArray&)>& change) {
  QByteArray out;
  qsizetype i = 0;
  while (i < text.size()) {
    const char c = text[i];
    // '<' opens a hex string only when it is not the start of "<<".
    const bool hex = c == '<' && !(i + 1 < text.size() && text[i + 1] == '<');
    if (c == '(' || hex) {
      const qsizetype end = ValueEnd(text, i);
      // Every string, literal or hex, is written as hex of the changed bytes. For example "(ab)"
      // with no change becomes "<6162>".
      out += '<' + change(StringBytes(text.mid(i, end - i))).toHex() + '>';
      i = end;
    } else if (c == '/') {
      // A name is copied whole: it holds no string.
      const qsizetype end = ValueEnd(text, i);
      out += text.mid(i, end - i);
      i = end;
    } else {
      out += c;
      if (c == '<') out += text[++i];  // the second '<' of a dictionary
      ++i;
    }
  }
  return out;
}

QByteArray StreamObject(const QByteArray& entries, const QByteArray& data) {
  // qCompress puts a 4-byte size before the zlib data; removing it leaves the stream that
  // FlateDecode reads. `entries` goes in right after "<<", so it is written without brackets.
  const QByteArray packed = qCompress(data).mid(4);  // zlib's own format, without Qt's size
  return "<<" + entries + " /Length " + QByteArray::number(packed.size()) +
         " /Filter /FlateDecode >>\nstream\n" + packed + "\nendstream";
}

// New numbers start at the source's /Size, after all the numbers it already uses.
Update::Update(const Source& source) : source_(source), next_(source.Size()) {}

// A later Put for the same number replaces the earlier body.
void Update::Put(int number, const QByteArray& body) { objects_[number] = body; }

QByteArray Update::Tail(int root, int info) const {
  const qsizetype base = source_.Bytes().size();
  // The leading newline keeps the first object off the source's last line. Offsets are absolute:
  // the source length plus the position in `out`.
  QByteArray out = "\n";
  std::vector<std::pair<int, qsizetype>> offsets;
  // std::map yields the objects in ascending number order.
  for (const auto& [number, body] : objects_) {
    offsets.emplace_back(number, base + out.size());
    out += QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n";
  }
  const qsizetype xref = base + out.size();
  out += "xref\n";
  for (const auto& [number, offset] : offsets)
    out += QByteArray::number(number) + " 1\n" +
           QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
  // /Size is next_, which counts every number reserved, used or not.
  out += "trailer\n<< /Size " + QByteArray::number(next_) + " /Root " + QByteArray::number(root) +
         " 0 R";
  if (info) out += " /Info " + QByteArray::number(info) + " 0 R";
  out += " /Prev " + QByteArray::number(source_.StartXref()) + " >>\nstartxref\n" +
         QByteArray::number(xref) + "\n%%EOF\n";
  return out;
}

QByteArray Update::Finish(int root, int info) const { return source_.Bytes() + Tail(root, info); }

}  // namespace pdfobjects
