// The interchange files: their header, their fixed records and the text fields in Chinese
// Windows text.
#include "model/io/InterchangeFiles.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <cstring>

#include "base/TextConv.h"
#include "model/resources/PertChart.h"
#include "model/resources/PertContact.h"

namespace interchange {

namespace {

// The four-character words of the magics, in Chinese Windows text.
struct MagicWord {
  const char* file;
  const char* word;
};
constexpr MagicWord kWords[] = {
    {kDrawingsIn, "\xCD\xBC\xD6\xBD\xB9\xA4\xD7\xF7"},    // 图纸工作
    {kContractsIn, "\xBA\xCF\xCD\xAC\xB9\xA4\xD7\xF7"},   // 合同工作
    {kDrawingsOut, "\xB9\xA4\xD7\xF7\xCD\xBC\xD6\xBD"},   // 工作图纸
    {kContractsOut, "\xB9\xA4\xD7\xF7\xBA\xCF\xCD\xAC"},  // 工作合同
};

// The bytes of a file and whether its header carries the magic; `count` is the header's count.
bool ReadHeader(const QString& path, const char* name, QByteArray& bytes, qint32& count) {
  QFile in(path);
  if (!in.open(QIODevice::ReadOnly)) return false;
  bytes = in.readAll();
  if (bytes.size() < kHeaderBytes || bytes.first(12) != Magic(name)) return false;
  count = qFromLittleEndian<qint32>(bytes.constData() + 12);
  return true;
}

// A text field of a record: the bytes up to the first zero within the width.
QString TextAt(const char* record, int offset, int width) {
  const char* start = record + offset;
  const void* zero = std::memchr(start, 0, static_cast<std::size_t>(width));
  const qsizetype n = zero ? static_cast<const char*>(zero) - start : width;
  return AnsiToWide(QByteArray(start, n));
}

QByteArray Header(const char* name, std::size_t count) {
  QByteArray header = Magic(name);
  char le[4];
  qToLittleEndian<qint32>(static_cast<qint32>(count), le);
  header.append(le, 4);
  return header;
}

bool WriteWhole(const QString& path, const QByteArray& bytes) {
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
  return out.write(bytes) == bytes.size() && out.commit();
}

}  // namespace

QByteArray Magic(const char* fileName) {
  for (const MagicWord& w : kWords)
    if (std::strcmp(w.file, fileName) == 0)
      return QByteArray(kBrandMark, 4) + QByteArray(w.word, 8);
  return QByteArray(12, '\0');
}

QByteArray Field(const QString& text, int width) {
  QByteArray field;
  field.reserve(width);
  // Character by character, so a double-byte (or four-byte) character is never split.
  for (qsizetype i = 0; i < text.size();) {
    const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    const QByteArray bytes = WideToAnsi(text.mid(i, n));
    if (field.size() + bytes.size() > width) break;
    field += bytes;
    i += n;
  }
  field.resize(width, '\0');
  return field;
}

void ReadDrawings(const QString& path, OwnerList<CPertChart>& out) {
  out.clear();
  QByteArray bytes;
  qint32 count = 0;
  if (!ReadHeader(path, kDrawingsIn, bytes, count) || count <= 0) return;
  const qsizetype whole = (bytes.size() - kHeaderBytes) / kDrawingInBytes;
  const qsizetype n = std::min<qsizetype>(count, whole);
  out.reserve(static_cast<std::size_t>(n));
  for (qsizetype i = 0; i < n; ++i) {
    const char* r = bytes.constData() + kHeaderBytes + i * kDrawingInBytes;
    auto chart = std::make_unique<CPertChart>();
    chart->days = 10;
    chart->code = TextAt(r, 0, 20);
    chart->version = QString::number(qFromLittleEndian<qint32>(r + 20));
    chart->name = TextAt(r, 24, 40);
    chart->plan_time = TextAt(r, 64, 10);
    chart->real_time = TextAt(r, 74, 10);
    out.push_back(std::move(chart));
  }
}

void ReadContracts(const QString& path, OwnerList<CPertContact>& out) {
  out.clear();
  QByteArray bytes;
  qint32 count = 0;
  if (!ReadHeader(path, kContractsIn, bytes, count)) return;
  if (count < 1 || bytes.size() / kContractInBytes != count) return;
  // The size test lets the last record run past the end of the file by up to 16 bytes; only
  // whole records are read.
  const qsizetype whole = (bytes.size() - kHeaderBytes) / kContractInBytes;
  const qsizetype n = std::min<qsizetype>(count, whole);
  out.reserve(static_cast<std::size_t>(n));
  for (qsizetype i = 0; i < n; ++i) {
    const char* r = bytes.constData() + kHeaderBytes + i * kContractInBytes;
    auto contract = std::make_unique<CPertContact>();
    contract->code = TextAt(r, 0, 8);
    contract->name = TextAt(r, 8, 40);
    contract->sub_code = TextAt(r, 48, 4);
    contract->start = TextAt(r, 52, 10);
    contract->stop = TextAt(r, 62, 10);
    contract->sub_name = TextAt(r, 72, 40);
    out.push_back(std::move(contract));
  }
}

bool WriteDrawings(const QString& path, const std::vector<DrawingRequest>& requests) {
  QByteArray bytes = Header(kDrawingsOut, requests.size());
  bytes.reserve(kHeaderBytes + static_cast<qsizetype>(requests.size()) * kDrawingOutBytes);
  for (const DrawingRequest& r : requests) {
    bytes += Field(r.work_name, 80);
    bytes += Field(r.code, 20);
    char le[4];
    qToLittleEndian<qint32>(r.number, le);
    bytes.append(le, 4);
    bytes += Field(r.date, 10);
  }
  return WriteWhole(path, bytes);
}

bool WriteContracts(const QString& path, const std::vector<ContractRequest>& requests) {
  QByteArray bytes = Header(kContractsOut, requests.size());
  bytes.reserve(kHeaderBytes + static_cast<qsizetype>(requests.size()) * kContractOutBytes);
  for (const ContractRequest& r : requests) {
    bytes += Field(r.work_name, 80);
    bytes += Field(r.start, 10);
    bytes += Field(r.stop, 10);
    bytes += Field(r.code, 8);
    bytes += Field(r.sub_code, 4);
  }
  return WriteWhole(path, bytes);
}

}  // namespace interchange
