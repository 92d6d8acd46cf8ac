/*
 * Hands a growing byte range from a writer thread to a reader under one mutex: Publish extends it
 * and wakes a waiting reader once enough is final, and Read waits, then copies. Finish, GiveUp and
 * Close end the text through End, where only the first call counts.
 */
#include "base/TextPipe.h"

#include <algorithm>
#include <cstring>

void TextPipe::Publish(const char* bytes, std::size_t size) {
  bool wake = false;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (ended_) return;
    bytes_ = bytes;
    size_ = std::max(size_, size);
    wake = reader_waits_ && size_ >= wanted_;
  }
  if (wake) published_.notify_all();
}

void TextPipe::Finish(const QByteArray& text) {
  const std::lock_guard<std::mutex> lock(mutex_);
  End(!given_up_ && text.constData() == bytes_ && static_cast<std::size_t>(text.size()) == size_);
}

void TextPipe::GiveUp() {
  const std::lock_guard<std::mutex> lock(mutex_);
  End(false);
}

void TextPipe::Close() {
  const std::lock_guard<std::mutex> lock(mutex_);
  End(true);
}

void TextPipe::End(bool complete) {
  if (ended_) return;
  ended_ = true;
  given_up_ = !complete;
  // Under the lock: the reader's wait cannot miss the end.
  published_.notify_all();
}

std::int64_t TextPipe::Read(std::size_t offset, void* out, std::size_t size) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (size_ <= offset && !ended_) {
    // Example: a reader at offset 0 asking for 65,536 bytes waits for wanted_ = 1,048,576, not for
    // the writer's next small step.
    wanted_ = offset + std::max(size, kWakeStretch);
    reader_waits_ = true;
    published_.wait(lock, [&] { return size_ >= wanted_ || ended_; });
    reader_waits_ = false;
  }
  // A given-up text answers -1 even where bytes past offset were published.
  if (given_up_) return -1;
  if (size_ <= offset) return 0;
  const std::size_t count = std::min(size, size_ - offset);
  std::memcpy(out, bytes_ + offset, count);
  return static_cast<std::int64_t>(count);
}

bool TextPipe::GivenUp() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return given_up_;
}
