// The runtime's own: the frames a renderer reads from the browser process and writes back.
//
// A frame is a 4-byte little-endian length L (at most kMaxFrameBytes) and a body of L bytes. A
// body is a list of fields, each a 4-byte little-endian length and that many bytes; its first
// field names the frame:
//   "load", page script, page URL        the browser loads a page into the main frame;
//   "message", name, argument...         a process message.
// A message argument is a tag byte and the value: 's' and the text, 'i' and a decimal 32-bit
// integer, 'b' and '0' or '1', 'n' alone for null. A renderer writes its process messages to the
// browser the same way.
#pragma once

#include "platform/cef/CefProcessMessage.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cef_runtime {

// Large enough for the grid data of the largest plans with room to spare; a stated length above
// it is taken for a broken pipe rather than allocated.
inline constexpr uint32_t kMaxFrameBytes = 64u << 20;
// A message has a name and a few arguments; a frame of more fields is taken for garbage rather
// than split into millions of empty ones.
inline constexpr size_t kMaxFrameFields = 4096;

enum class FrameRead {
  kFrame,      // `body` holds the next frame
  kEnd,        // the input ended between frames
  kTruncated,  // the input ended inside a frame
  kOversized,  // the stated length was over the bound; its bytes were read and thrown away
};

// Reads the next frame from `fd`, never past the frame's stated length; `stated` gets it.
FrameRead ReadFrame(int fd, std::string& body, uint32_t& stated);

// The fields of a body; false when a field runs past the body's end or there are too many.
bool SplitFields(std::string_view body, std::vector<std::string_view>& fields);

// A frame of the given fields.
std::string EncodeFrame(const std::vector<std::string_view>& fields);

// A "message" frame's fields after the kind; null with a malformed argument.
CefRefPtr<CefProcessMessage> DecodeMessage(const std::vector<std::string_view>& fields);
std::string EncodeMessage(const CefProcessMessage& message);

// Writes all of `bytes`; false when the reader has gone.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace cef_runtime
