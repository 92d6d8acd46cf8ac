/*
 * Reads, splits, builds and writes the length-prefixed frames of the renderer's pipe. ReadFrame
 * fills one body from the descriptor, SplitFields cuts it into views, and DecodeMessage turns a
 * message frame's fields into a process message; the other way, EncodeMessage builds a whole frame
 * and WriteAll sends it. The views from SplitFields point into the body string, so they go stale
 * once the next ReadFrame clears or refills it.
 */
#include "platform/cef/FramePipe.h"

#include <unistd.h>
#include <cerrno>
#include <charconv>

namespace cef_runtime {
namespace {

// Reads up to `size` bytes, fewer only at the end of the input.
size_t ReadUpTo(int fd, char* to, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, to + done, size - done);
    // An interrupted read is retried; end of input (0) or any other error stops the loop, and the
    // caller sees the short count.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

uint32_t ReadLength(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  // Little-endian: the bytes 10 00 00 00 give 16.
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

void AppendLength(std::string& to, uint32_t n) {
  for (int shift = 0; shift < 32; shift += 8) to.push_back(static_cast<char>((n >> shift) & 0xFF));
}

}  // namespace

FrameRead ReadFrame(int fd, std::string& body, uint32_t& stated) {
  body.clear();
  char head[4];
  const size_t got = ReadUpTo(fd, head, sizeof head);
  if (got == 0) return FrameRead::kEnd;
  if (got < sizeof head) return FrameRead::kTruncated;
  stated = ReadLength(head);
  // The stated bytes are drained in 64 KiB pieces rather than allocated, so the next read starts
  // on the next frame; 100 MiB stated takes 1,600 reads of 65,536.
  if (stated > kMaxFrameBytes) {
    char skip[1 << 16];
    for (uint32_t left = stated; left > 0;) {
      const size_t want = left < sizeof skip ? left : sizeof skip;
      const size_t n = ReadUpTo(fd, skip, want);
      if (n < want) return FrameRead::kTruncated;
      left -= static_cast<uint32_t>(n);
    }
    return FrameRead::kOversized;
  }
  body.resize(stated);
  if (ReadUpTo(fd, body.data(), stated) < stated) {
    body.clear();
    return FrameRead::kTruncated;
  }
  return FrameRead::kFrame;
}

bool SplitFields(std::string_view body, std::vector<std::string_view>& fields) {
  fields.clear();
  while (!body.empty()) {
    // Each empty field costs only its 4-byte length, so a 64 MiB body could otherwise yield some
    // 16 million fields.
    if (body.size() < 4 || fields.size() == kMaxFrameFields) return false;
    const uint32_t n = ReadLength(body.data());
    body.remove_prefix(4);
    if (n > body.size()) return false;
    fields.push_back(body.substr(0, n));
    body.remove_prefix(n);
  }
  return true;
}

std::string EncodeFrame(const std::vector<std::string_view>& fields) {
  size_t size = 0;
  for (std::string_view f : fields) size += 4 + f.size();
  std::string frame;
  frame.reserve(4 + size);
  AppendLength(frame, static_cast<uint32_t>(size));
  for (std::string_view f : fields) {
    AppendLength(frame, static_cast<uint32_t>(f.size()));
    frame.append(f);
  }
  return frame;
}

CefRefPtr<CefProcessMessage> DecodeMessage(const std::vector<std::string_view>& fields) {
  if (fields.empty()) return nullptr;
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(fields[0]);
  CefRefPtr<CefListValue> args = message->GetArgumentList();
  for (size_t i = 1; i < fields.size(); ++i) {
    std::string_view f = fields[i];
    // Every argument needs at least its tag byte.
    if (f.empty()) return nullptr;
    const char tag = f[0];
    f.remove_prefix(1);
    const size_t index = i - 1;
    if (tag == 's') {
      args->SetString(index, f);
    } else if (tag == 'i') {
      int value = 0;
      const auto [end, error] = std::from_chars(f.data(), f.data() + f.size(), value);
      // from_chars stops at the first non-digit and reports overflow: "12x" fails because end
      // stops at 'x', "-5" gives -5, and an empty text fails.
      if (f.empty() || error != std::errc() || end != f.data() + f.size()) return nullptr;
      args->SetInt(index, value);
    } else if (tag == 'b' && (f == "0" || f == "1")) {
      args->SetBool(index, f == "1");
    } else if (tag == 'n' && f.empty()) {
      args->SetNull(index);
    } else {
      return nullptr;
    }
  }
  return message;
}

std::string EncodeMessage(const CefProcessMessage& message) {
  // Written straight into the frame: the grid data a page sends back is large, and each copy of
  // it costs fresh memory.
  CefRefPtr<CefListValue> list = message.GetArgumentList();
  const std::string name = message.GetName().ToString();
  // Four zero bytes hold the place of the body length, patched once the body is complete.
  std::string frame(4, '\0');
  auto field = [&frame](char tag, std::string_view value) {
    // Tag 0 writes a field without a tag byte: the kind and the name.
    AppendLength(frame, static_cast<uint32_t>(value.size() + (tag ? 1 : 0)));
    if (tag) frame.push_back(tag);
    frame.append(value);
  };
  size_t size = 4 + 7 + 4 + name.size();
  // Per argument, 4 bytes of length and 12 for a tag and the longest integer, "-2147483648"; texts
  // are added next, so the frame rarely grows while written.
  for (size_t i = 0; i < list->GetSize(); ++i) size += 4 + 12;
  for (size_t i = 0; i < list->GetSize(); ++i) size += list->StringView(i).size();
  frame.reserve(size);
  field(0, "message");
  field(0, name);
  for (size_t i = 0; i < list->GetSize(); ++i) {
    switch (list->GetType(i)) {
      case VTYPE_STRING:
        field('s', list->StringView(i));
        break;
      case VTYPE_INT:
        field('i', std::to_string(list->GetInt(i)));
        break;
      case VTYPE_BOOL:
        field('b', list->GetBool(i) ? "1" : "0");
        break;
      default:
        field('n', "");
        break;
    }
  }
  const uint32_t body = static_cast<uint32_t>(frame.size() - 4);
  // The body length excludes the 4-byte prefix itself.
  for (int k = 0; k < 4; ++k) frame[k] = static_cast<char>((body >> (8 * k)) & 0xFF);
  return frame;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // A zero write or an error other than an interrupt ends the write with false.
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace cef_runtime
