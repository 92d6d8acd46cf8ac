// The legacy archive of a whole plan (.pet) in either direction, over one plan.
#pragma once

#include <QByteArray>
#include <QString>

class CPertDoc;

namespace legacy {
class CFrameworkArchive;
}

namespace formats {

// One read or write of a legacy archive over one plan: the sections of the whole plan in
// either direction and the retry of a failed read.
class CPetArchive {
 public:
  explicit CPetArchive(CPertDoc& doc) : doc_(doc) {}

  // The legacy open road: the stored settings first, then the archive read (ReadPetArchive);
  // the plan read is initialised as every plan read from a file (CPertDoc::InitAfterLoad).
  // False, after the message, when the file cannot be read.
  bool OpenPetFile(const QString& path);
  // The archive read: the lists cleared, the read, and one retry with the identity block first
  // when the read failed; the plan read is checked. False, after the format message, when
  // neither attempt reads.
  bool ReadPetArchive(const QString& path);
  // The whole archive in either direction: the body, the identity block when due, the count of
  // embedded items (SerializeBase).
  void Serialize(legacy::CFrameworkArchive& ar);
  // Every section from the header to the document values.
  void SerializeBody(legacy::CFrameworkArchive& ar);
  // The plan's identity and its scrambled copy; a plan without one is given one when written.
  void SerializeGuid(legacy::CFrameworkArchive& ar);
  // The count of embedded items that closes the archive (this program makes none), then the
  // plan counts as changed.
  void SerializeBase(legacy::CFrameworkArchive& ar);
  // A read that failed: the retry is asked for. Answers true when the failure is swallowed
  // (the first attempt), false when the second attempt failed too and the user was told.
  bool OnSerializeError();
  // The plan written as a legacy archive, in the current layout.
  QByteArray WritePetArchive();

  // Whether a read failed (the retry reads the identity block first), and whether the retry runs.
  int pet_retry = 0;
  int pet_second_attempt = 0;

 private:
  CPertDoc& doc_;
};

// After a plan of the older generation was read: the process-wide archive version goes back to
// the program's own and the plan is initialised as every plan read from a file is.
void MakeReadPlanReady(CPertDoc& doc);

}  // namespace formats
