// The interchange files with the drawing and contract management programs: four small files of
// fixed little-endian records in the interchange folder. Each starts with a 16-byte header: a
// 12-byte magic (our brand mark, two Chinese characters, then a four-character word naming the
// file, all in Chinese Windows text) and a signed 32-bit record count. The program reads the
// drawings ("Draw2Prj.dat") and contracts ("Cntr2Prj.dat") the other programs know and writes
// the drawings ("Prj2Draw.dat") and contracts ("Prj2Cntr.dat") its works ask for. The readers
// never report: a missing file, a wrong magic or an inconsistent size reads nothing; every
// count is bounded by the bytes the file holds. Text fields cut a longer text at a character
// boundary.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "base/OwnerList.h"

class CPertChart;
class CPertContact;

namespace interchange {

// The brand mark that starts every magic of ours: 诺德 in Chinese Windows text. The readers
// take only files that carry it and the writers write it.
inline constexpr char kBrandMark[] = "\xC5\xB5\xB5\xC2";

inline constexpr char kDrawingsIn[] = "Draw2Prj.dat";
inline constexpr char kContractsIn[] = "Cntr2Prj.dat";
inline constexpr char kDrawingsOut[] = "Prj2Draw.dat";
inline constexpr char kContractsOut[] = "Prj2Cntr.dat";

inline constexpr int kHeaderBytes = 16;
inline constexpr int kDrawingInBytes = 84;
inline constexpr int kContractInBytes = 112;
inline constexpr int kDrawingOutBytes = 114;
inline constexpr int kContractOutBytes = 112;

// The 12 bytes of the magic of a file, by its name above.
QByteArray Magic(const char* fileName);

// The text's bytes in Chinese Windows text, cut to at most `width` bytes at a character
// boundary and padded with zero bytes to exactly `width`.
QByteArray Field(const QString& text, int width);

// Empties `out` and appends the drawings of the file, each with 10 days; its number becomes
// its version text. Nothing when the file is missing or its magic differs; the count is bounded
// by the whole records the file holds.
void ReadDrawings(const QString& path, OwnerList<CPertChart>& out);
// Empties `out` and appends the contracts of the file; nothing unless the count is at least 1
// and the file size divided by the record size equals it.
void ReadContracts(const QString& path, OwnerList<CPertContact>& out);

struct DrawingRequest {
  QString work_name;
  QString code;    // the drawing's code
  int number = 0;  // the drawing's version as a number
  QString date;    // when the drawing is needed
};
struct ContractRequest {
  QString work_name;
  QString start;  // the work's computed start and finish
  QString stop;
  QString code;  // the contract's code and sub-code
  QString sub_code;
};

// Write the header with the count and the records; false when the file could not be written.
bool WriteDrawings(const QString& path, const std::vector<DrawingRequest>& requests);
bool WriteContracts(const QString& path, const std::vector<ContractRequest>& requests);

}  // namespace interchange
