// A stand-in PDF library for the wrapper's tests, built in several versions (FAKE_MAJOR and
// FAKE_MINOR, or FAKE_NO_VERSION for a library without its version function). It draws
// nothing: it records what the wrapper passed and answers what the test set, both through
// fake_Set and fake_Get, which the test reaches by loading the same file itself.
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <map>
#include <string>

// Makes each function unmangled and visible in the shared object, so the wrapper and the test can
// both look it up by its plain name.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using ErrorProc = void (*)(std::uint32_t code, const char* message, void* userData);

// One table shared by every exported function: calls record their arguments under a key, answers
// are read from it, and fake_Reset empties it. Because it is a function-local static, it is built
// on first use and no call depends on the order of static initialisation.
std::map<std::string, long long>& Values() {
  static std::map<std::string, long long> values;
  return values;
}

// A key that was never set reads as the fallback. A test that sets nothing therefore gets the
// defaults: no failure, unit 1, a saved length of 77 and a save result of 0.
long long Get(const char* key, long long fallback = 0) {
  const auto it = Values().find(key);
  return it == Values().end() ? fallback : it->second;
}

// The opaque context that CreateContext hands out. It keeps the error callback and its user data,
// which Refuses passes back when a failure is asked for.
struct Context {
  ErrorProc on_error;
  void* user_data;
};

// AddPage returns this one address for every page, and FinishPage accepts only this address.
char g_page = 0;  // the page "surface" handed out

// The failure the test asked for ("fail" holds the code), reported before answering zero.
bool Refuses(void* context, const char* text) {
  // "fail" also serves as the code given to the callback: with fail set to 5, the callback
  // receives 5 and the text, and the caller then returns its failure value.
  const long long code = Get("fail");
  if (code == 0) return false;
  auto* c = static_cast<Context*>(context);
  // A context made without a callback reports nothing but still refuses.
  if (c->on_error) c->on_error(static_cast<std::uint32_t>(code), text, c->user_data);
  return true;
}

}  // namespace

// The fake's own functions and the test both write through this, and a later set of the same key
// overwrites the earlier value.
FAKE_EXPORT void fake_Set(const char* key, long long value) { Values()[key] = value; }
FAKE_EXPORT long long fake_Get(const char* key) { return Get(key); }
// Clears every recorded argument and answer, including the "created", "freed" and "closed"
// counters.
FAKE_EXPORT void fake_Reset() { Values().clear(); }

#ifndef FAKE_NO_VERSION
// Left out when FAKE_NO_VERSION is defined, so the wrapper meets a library where this symbol
// cannot be found. Otherwise it reports the major and minor versions the build chose.
FAKE_EXPORT int pdfdraw_GetFileVersion(unsigned* major, unsigned* minor, unsigned* build) {
  *major = FAKE_MAJOR;
  *minor = FAKE_MINOR;
  *build = 37;
  return 1;
}
#endif

// Counts each attempt before deciding, so "created" grows even when "no_context" makes the call
// return null.
FAKE_EXPORT void* pdfdraw_CreateContext(ErrorProc onError, void* userData) {
  ++Values()["created"];
  if (Get("no_context")) return nullptr;
  return new Context{onError, userData};
}

// "freed" counts every call, including one with a null context, which delete accepts.
FAKE_EXPORT int pdfdraw_FreeContext(void* context) {
  ++Values()["freed"];
  delete static_cast<Context*>(context);
  return 1;
}

// Without a call to SetUnit the unit reads 1. SetUnit stores into the same key, so a later GetUnit
// returns what was set.
FAKE_EXPORT int pdfdraw_GetUnit(void*) { return static_cast<int>(Get("unit", 1)); }
FAKE_EXPORT int pdfdraw_SetUnit(void*, int unit) {
  Values()["unit"] = unit;
  return 1;
}
FAKE_EXPORT int pdfdraw_CreateMemDocument(void*) { return 1; }
FAKE_EXPORT int pdfdraw_CreateFileDocumentW(void*, const wchar_t*) { return 1; }
// Counts the call and answers 0 whatever happens.
FAKE_EXPORT int pdfdraw_Close(void*) {
  ++Values()["closed"];
  return 0;
}

// Records all five arguments before the refusal check, so the test can inspect them even for a
// page that was refused.
FAKE_EXPORT void* pdfdraw_AddPage(void* context, int wu, int hu, int wp, int hp, int flags) {
  fake_Set("page_wu", wu);
  fake_Set("page_hu", hu);
  fake_Set("page_wp", wp);
  fake_Set("page_hp", hp);
  fake_Set("page_flags", flags);
  if (Refuses(context, "page refused")) return nullptr;
  return &g_page;
}

// The context argument is ignored; only the identity of the device context decides the answer.
FAKE_EXPORT int pdfdraw_FinishPage(void*, void* dc) { return dc == &g_page ? 1 : 0; }

// The length is written whether or not a buffer is given, so a caller can ask for the size first
// with a null buffer. With a buffer, that many 'x' bytes are written into it (77 unless "length"
// is set), so the buffer must hold at least that many.
FAKE_EXPORT int pdfdraw_SaveToData(void*, void* data, std::uint32_t* length) {
  *length = static_cast<std::uint32_t>(Get("length", 77));
  if (data) std::memset(data, 'x', *length);
  return static_cast<int>(Get("save"));
}

// Colour parts are recorded masked to their low 8 bits, so 0x1FF reads back as 0xFF. The root
// bookmark is answered as 5 every time.
FAKE_EXPORT int pdfdraw_CreateBookmarkRoot(void*, const wchar_t*, unsigned r, unsigned g,
                                           unsigned b, int) {
  fake_Set("red", r & 0xFF);
  fake_Set("green", g & 0xFF);
  fake_Set("blue", b & 0xFF);
  return 5;
}

FAKE_EXPORT int pdfdraw_SetSignatureAppearance(void*, int, int kind) {
  fake_Set("appearance", kind);
  return 1;
}

// Records the four matrix values and the two offsets as the wrapper passed them, so a test can
// check how the wrapper converted its transform.
FAKE_EXPORT int pdfdraw_DrawResourceWithMatrix(void*, int, int m11, int m12, int m21, int m22,
                                               int dx, int dy) {
  fake_Set("m11", m11);
  fake_Set("m12", m12);
  fake_Set("m21", m21);
  fake_Set("m22", m22);
  fake_Set("dx", dx);
  fake_Set("dy", dy);
  return 1;
}

FAKE_EXPORT int pdfdraw_GetPageCount(void*, int* count) {
  *count = 3;
  return 1;
}

// A null buffer returns the length without the terminator, 11 for this text. Otherwise the given
// length must count the terminator too: 11 fails, while 12 copies the text with its zero and
// answers 11.
FAKE_EXPORT int pdfdraw_GetDocumentInfo(void*, const wchar_t*, wchar_t* buffer,
                                        std::uint32_t* length) {
  const wchar_t text[] = L"Bridge plan";
  const std::uint32_t n = static_cast<std::uint32_t>(std::wcslen(text));
  if (!buffer) {
    *length = n;
    return 1;
  }
  if (*length < n + 1) return 0;
  std::wmemcpy(buffer, text, n + 1);
  *length = n;
  return 1;
}

// The same protocol in bytes: the size query answers 6 for this text, so a buffer length of 7 is
// the least that succeeds.
FAKE_EXPORT int pdfdraw_GetSignatureName(void*, int, char* buffer, std::uint32_t* length) {
  const char text[] = "Signer";
  const std::uint32_t n = sizeof text - 1;
  if (!buffer) {
    *length = n;
    return 1;
  }
  if (*length < n + 1) return 0;
  std::memcpy(buffer, text, n + 1);
  *length = n;
  return 1;
}

// Answers a negative count whatever the document holds.
FAKE_EXPORT int pdfdraw_GetEmbeddedFileCount(void*) { return -5; }

// Child and sibling write the same colour and flag keys as the root, so each bookmark call
// overwrites what the previous one recorded. They answer 6 and 7.
FAKE_EXPORT int pdfdraw_CreateBookmarkChild(void*, int parent, const wchar_t*, unsigned r,
                                            unsigned g, unsigned b, int flags) {
  fake_Set("parent", parent);
  fake_Set("red", r & 0xFF);
  fake_Set("green", g & 0xFF);
  fake_Set("blue", b & 0xFF);
  fake_Set("flags", flags);
  return 6;
}

FAKE_EXPORT int pdfdraw_CreateBookmarkSibling(void*, int bookmark, const wchar_t*, unsigned r,
                                              unsigned g, unsigned b, int flags) {
  fake_Set("sibling_of", bookmark);
  fake_Set("red", r & 0xFF);
  fake_Set("green", g & 0xFF);
  fake_Set("blue", b & 0xFF);
  fake_Set("flags", flags);
  return 7;
}

// The source document pointer is stored as an integer, so the test can compare it with the handle
// it passed.
FAKE_EXPORT int pdfdraw_InsertPageFrom(void*, int index, void* from, int fromIndex) {
  fake_Set("index", index);
  fake_Set("from", reinterpret_cast<long long>(from));
  fake_Set("from_index", fromIndex);
  return 1;
}

// Shares the "from" and "from_index" keys with InsertPageFrom, and answers resource 9.
FAKE_EXPORT int pdfdraw_AddPageFromAsResource(void*, void* from, int fromIndex, int keep) {
  fake_Set("from", reinterpret_cast<long long>(from));
  fake_Set("from_index", fromIndex);
  fake_Set("keep", keep);
  return 9;
}

// Answers a signature index only where the test asks for one.
FAKE_EXPORT int pdfdraw_CreateSignature(void* context, const char*, int* index) {
  // The refusal check comes first, so a failing call leaves the index untouched.
  if (Refuses(context, "no signature")) return 0;
  // With "signature_index" unset, Get answers -1 and the caller's index is left as it was. A set
  // value of 0 or more is written.
  if (Get("signature_index", -1) >= 0) *index = static_cast<int>(Get("signature_index"));
  return 1;
}

// Reads back what SetSignatureDate stored, or 0 if it was never set.
FAKE_EXPORT int pdfdraw_GetSignatureDate(void*, int, std::int64_t* date) {
  *date = Get("date");
  return 1;
}

FAKE_EXPORT int pdfdraw_SetSignatureDate(void*, int, std::int64_t date) {
  fake_Set("date", date);
  return 1;
}

// A library that fills the whole buffer it is given, without a terminating zero, and answers a
// length longer than the buffer.
FAKE_EXPORT int pdfdraw_GetSignatureCreator(void*, int, char* buffer, std::uint32_t* length) {
  if (!buffer) {
    *length = 5;
    return 1;
  }
  // Fills exactly the length the caller states and then adds 100: with a length of 8, eight bytes
  // become 'x' and the answer is 108.
  std::memset(buffer, 'x', *length);
  *length += 100;
  return 1;
}

// Reports the index times 90, so index 1 gives 90 and index 4 gives 360. When "fail" is set, the
// callback hears "no such page" and the degrees are not touched.
FAKE_EXPORT int pdfdraw_GetPageRotation(void* context, int index, int* degrees) {
  if (Refuses(context, "no such page")) return 0;
  *degrees = index * 90;
  return 1;
}
