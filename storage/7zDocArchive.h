// The program's handle on the 7-Zip library for one thread: loads the library, asks it for
// its 7z format handler and offers extraction of an archive (file, memory block or stream)
// into a text and compression of a text into a new, verified archive file.
//
// The archive written holds exactly one item, "ndx", with the text's bytes, no times and no
// attributes, encrypted with the password given; handler properties "d" = 16 (dictionary 2^16
// bytes) and "x" = 1 (level 1). Reading scans up to 8 MB of leading data for the archive
// signature and extracts every item, in archive order, into one text.
//
// Each thread that packs or unpacks uses its own instance (GetForThread); the registry of
// instances is shared and guarded by a mutex. An instance whose library or "CreateObject" entry
// could not be had is kept, but every operation of it answers false without calling the
// library. Messages of this layer are shown on the GUI thread; other threads queue them there.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

#include "storage/SevenZipAbi.h"
#include "storage/SevenZipSupport.h"

class TextPipe;

class C7zDocArchive {
 public:
  // Data before the archive signature that the library skips when opening.
  static constexpr sevenzip::UInt64 kMaxStartOffset = 8u << 20;

  // The bytes set aside for an extracted text before any data arrives: what the archive
  // states, bounded by a multiple of the archive's own size (`packed`) and by a fixed cap.
  static sevenzip::UInt64 ExtractionReserve(sevenzip::UInt64 stated, sevenzip::UInt64 packed);

  // The calling thread's instance, created (library loaded) on its first request.
  static C7zDocArchive& GetForThread();
  // Unloads the library of the calling thread's instance, deletes it and removes it from the
  // registry. Instances of other threads are untouched.
  static void ReleaseForThread();
  // The library files tried in order: "7z.so" beside the program (when present), then the
  // system's copy.
  static QStringList LibraryCandidates();

  // Loads the first library of LibraryCandidates.
  C7zDocArchive();
  // Loads the first of the given library files that can be loaded.
  explicit C7zDocArchive(const QStringList& libraryPaths);
  ~C7zDocArchive();
  C7zDocArchive(const C7zDocArchive&) = delete;
  C7zDocArchive& operator=(const C7zDocArchive&) = delete;

  // The message of a failed save: "保存失败！建议稍作修改后重试，如还是失败，请联系客服处理。"
  static QString SaveFailedText();

  // True when the library and its "CreateObject" entry were had.
  bool IsUsable() const { return create_object_ != nullptr; }

  // Extracts (or, with test set, only decodes and verifies) every item of the archive file.
  // On success in extract mode `text` becomes the items' bytes one after the other; in test
  // mode `text` is untouched. False for a file that cannot be opened (after the message "Can not
  // open archive file"), and quietly for anything that is not a readable archive with this
  // password. In extract mode `sizeKnown`, when given, is told the size the text is expected
  // to have (as bounded for the extraction buffer) as soon as the archive states it, just
  // before the library unpacks on threads of its own: the open road makes ready meanwhile what
  // the parse of the text will need.
  bool ExtractFromFile(const QString& path, const QString& password, QByteArray& text,
                       bool test = false,
                       const std::function<void(std::size_t)>& sizeKnown = nullptr);
  // The same on a memory block (the block is read in place, not copied).
  bool ExtractFromBuffer(const QByteArray& block, const QString& password, QByteArray& text,
                         bool test = false);
  // The common core of the two above.
  bool ExtractFromStream(sevenzip::IInStream* stream, const QString& password, QByteArray& text,
                         bool test = false,
                         const std::function<void(std::size_t)>& sizeKnown = nullptr);

  // Writes a new archive (created or truncated) at `path` holding `text`, encrypted with
  // `password`, flushes it to the disk and test-extracts it. True only when the archive was
  // written and its test succeeded. A failure may leave a partial file at the path.
  bool CompressToFile(const QString& path, const QByteArray& text, const QString& password);
  // The same for a text that `write` writes into `pipe` on the calling thread while the
  // library packs what is written (base/TextPipe.h); `sizeHint` is about the text's size.
  // `write` runs exactly once on every road, also where the archive cannot be made (the pipe
  // is then closed first, as not given up); it must finish the pipe. A text given up while it
  // was packed answers false without a message, and the partial archive is the caller's to
  // remove.
  bool CompressToFileAlong(const QString& path, TextPipe& pipe, sevenzip::UInt64 sizeHint,
                           const QString& password, const std::function<void()>& write);

  // Failures a test makes happen on purpose, to show what a failed save leaves behind: the
  // compression or the test of the written archive reports failure after the real step ran,
  // and the save road's rename of the finished archive fails. Off in the program.
  struct TestFaults {
    bool compress = false;
    bool test = false;
    bool rename = false;
  };
  TestFaults test_faults;

 private:
  void LoadLibrary(const QStringList& libraryPaths);
  // The core of the compressions: the item read from `item` (about `size` bytes); with `write`,
  // the packing runs alongside it, reading what it writes into `pipe`.
  bool Compress(const QString& path, const QString& password, sevenzip::ISequentialInStream* item,
                sevenzip::UInt64 size, TextPipe* pipe, const std::function<void()>* write);

  sevenzip::LibraryHandle library_;
  sevenzip::CreateObjectFunc create_object_ = nullptr;
};
