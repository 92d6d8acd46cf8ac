// Bounded string operations for the grid's fixed-size text buffers. None of them writes past the
// size it is given. A text that does not fit is refused as a whole: the destination becomes the
// empty text and the error is answered, so that a cut text is never taken for the whole one;
// only a count of kTruncate asks for as much as fits, answered as kTruncated.
//
// Narrow texts are UTF-8, wide texts are wchar_t code points. Results of the copies, appends and
// the tokenizer follow the C library's bounded forms: 0 done, EINVAL for a missing argument or
// an unterminated destination, ERANGE for a text that does not fit.
#pragma once

#include <cstddef>
#include <memory>

namespace SGStrOps {

// As a count: as much of the source as fits, the rest cut off.
inline constexpr size_t kTruncate = static_cast<size_t>(-1);
// The answer of an operation that cut its text to fit.
inline constexpr int kTruncated = 80;

// The digits of `value` rounded to `digits` places after the point (0 to 340), without point or
// sign; `decimal` gets the position of the point from the first digit, `sign` non-zero for a
// negative value. The buffer holds 2 x digits + 10 bytes, more when the whole part needs them;
// null for digits outside 0 to 340.
std::unique_ptr<char[]> NumberToText(double value, int digits, int* decimal, int* sign);

// UTF-8 `source` (at most `count` bytes of it, or up to its end) as wide characters in `buffer`
// of `size` characters. Answers the characters written with the terminating zero, 0 when the
// source is no UTF-8 or does not fit (the buffer then holds the empty text). A null buffer of
// size 0 answers the size needed.
size_t MultiByteToWide(wchar_t* buffer, size_t size, const char* source, size_t count);
// Wide `source` (at most `count` characters of it) as UTF-8 in `buffer` of `size` bytes; the
// same answers as MultiByteToWide, in bytes.
size_t WideToMultiByte(char* buffer, size_t size, const wchar_t* source, size_t count);

// printf into `buffer` of `size` characters: the characters written without the terminating
// zero, or -1 (and the empty text) when the result does not fit or the format fails. The wide
// form takes the C library's conversions (%ls for a wide text, %s for a narrow one).
int FormatNarrow(char* buffer, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
int FormatWide(wchar_t* buffer, size_t size, const wchar_t* format, ...);

// `source` (the N forms: at most `count` characters of it) copied to, or appended to the text
// in, `dest` of `size` characters.
int CopyNarrowN(char* dest, size_t size, const char* source, size_t count);
int CopyWide(wchar_t* dest, size_t size, const wchar_t* source);
int CopyWideN(wchar_t* dest, size_t size, const wchar_t* source, size_t count);
int AppendWide(wchar_t* dest, size_t size, const wchar_t* source);
int AppendWideN(wchar_t* dest, size_t size, const wchar_t* source, size_t count);

// The next token of `text` between any of `delimiters`, which become zeros; `context` keeps the
// place for the next call, made with a null `text`. Null when no token is left.
wchar_t* TokenizeWide(wchar_t* text, const wchar_t* delimiters, wchar_t** context);

}  // namespace SGStrOps
