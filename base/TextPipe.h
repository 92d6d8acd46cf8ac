// A text read by one thread while another still writes it: the save writes the document text on
// its own thread while the archive library packs the part already written, so writing and
// packing run side by side instead of one after the other.
//
// The writer writes into bytes of its own and publishes how far they are final; the bytes may
// move when they grow, which the writer does through MoveBytes. The reader
// copies published bytes out under the same lock. The writer never waits for the reader.
#pragma once

#include <QByteArray>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

// Neither copied nor moved (it holds its lock).
class TextPipe {
 public:
  // Writer: the `size` bytes at `bytes` are final (a later publish may only add to them, at the
  // same address unless the bytes moved under Moving()).
  void Publish(const char* bytes, std::size_t size);
  // Writer: moves the published bytes: `move` (run under the lock, so the reader copies nothing
  // meanwhile) moves them and answers their new address.
  template <class Move>
  void MoveBytes(Move&& move) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const char* moved = move();
    if (!ended_) bytes_ = moved;
  }
  // Writer: the text is complete when `text` is exactly the bytes published (the same bytes
  // handed over without a copy); otherwise it is given up. Nothing is published afterwards.
  void Finish(const QByteArray& text);
  // Writer: no whole text comes (a failed or abandoned write); nothing once the text ended.
  void GiveUp();
  // Nothing will read the text (the packing failed before it began): it ends as it stands and
  // counts as not given up, whatever the writer does afterwards.
  void Close();

  // Reader: waits until bytes past `offset` are published or the text ended, then copies up
  // to `size` of them into `out`. The count copied: 0 at the end of a complete text; -1 once
  // the text was given up.
  std::int64_t Read(std::size_t offset, void* out, std::size_t size);

  // True once the text was given up.
  bool GivenUp() const;

 private:
  // A reader that caught up sleeps until this much more is published (or the text ends):
  // waking it for every small step of the writer would cost more than the packing of it.
  static constexpr std::size_t kWakeStretch = std::size_t{1} << 20;

  void End(bool complete);

  mutable std::mutex mutex_;
  std::condition_variable published_;
  const char* bytes_ = nullptr;  // guarded, as the rest
  std::size_t size_ = 0;
  bool ended_ = false;
  bool given_up_ = false;
  bool reader_waits_ = false;
  std::size_t wanted_ = 0;  // the size the waiting reader waits for
};
