#include "base/PdfTextMapping.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <vector>

namespace pdftext {

namespace {

struct RadicalPair {
  char16_t radical;
  char16_t ideograph;
};

// Each radical with the ideograph whose glyph it has in Noto Sans, Serif and Sans Mono CJK SC;
// a Kangxi radical those faces draw apart, with the ideograph it is equivalent to; the few
// supplement radicals they draw apart but other faces of the family share, with those faces'
// ideograph. Sorted by radical.
constexpr RadicalPair kRadicals[] = {
    {0x2E82, 0x4E5B}, {0x2E83, 0x4E5A}, {0x2E85, 0x4EBB}, {0x2E89, 0x5202}, {0x2E8B, 0x353E},
    {0x2E8E, 0x5140}, {0x2E8F, 0x5C23}, {0x2E90, 0x5C22}, {0x2E92, 0x5DF3}, {0x2E93, 0x5E7A},
    {0x2E94, 0x5F51}, {0x2E95, 0x5F50}, {0x2E96, 0x5FC4}, {0x2E98, 0x624C}, {0x2E99, 0x6535},
    {0x2E9B, 0x65E1}, {0x2E9E, 0x6B7A}, {0x2E9F, 0x6BCD}, {0x2EA0, 0x6C11}, {0x2EA1, 0x6C35},
    {0x2EA3, 0x706C}, {0x2EA4, 0x722B}, {0x2EA6, 0x4E2C}, {0x2EA8, 0x72AD}, {0x2EAB, 0x7F52},
    {0x2EAD, 0x793B}, {0x2EAF, 0x7CF9}, {0x2EB0, 0x7E9F}, {0x2EB1, 0x7F53}, {0x2EB2, 0x7F52},
    {0x2EB3, 0x34C1}, {0x2EB9, 0x8002}, {0x2EBA, 0x8080}, {0x2EBE, 0x8279}, {0x2EBF, 0x8279},
    {0x2EC0, 0x8279}, {0x2EC1, 0x864E}, {0x2EC2, 0x8864}, {0x2EC3, 0x8980}, {0x2EC4, 0x897F},
    {0x2EC5, 0x89C1}, {0x2EC6, 0x89D2}, {0x2EC8, 0x8BA0}, {0x2EC9, 0x8D1D}, {0x2ECB, 0x8F66},
    {0x2ECC, 0x8FB6}, {0x2ECD, 0x8FB6}, {0x2ECE, 0x8FB6}, {0x2ED0, 0x9485}, {0x2ED1, 0x9577},
    {0x2ED2, 0x9578}, {0x2ED3, 0x957F}, {0x2ED4, 0x95E8}, {0x2ED6, 0x961D}, {0x2ED8, 0x9752},
    {0x2ED9, 0x97E6}, {0x2EDA, 0x9875}, {0x2EDB, 0x98CE}, {0x2EDC, 0x98DE}, {0x2EDD, 0x98DF},
    {0x2EDF, 0x98E0}, {0x2EE0, 0x9963}, {0x2EE2, 0x9A6C}, {0x2EE3, 0x9AA8}, {0x2EE4, 0x9B3C},
    {0x2EE5, 0x9C7C}, {0x2EE6, 0x9E1F}, {0x2EE7, 0x5364}, {0x2EE8, 0x9EA6}, {0x2EE9, 0x9EC4},
    {0x2EEA, 0x9EFE}, {0x2EEB, 0x6589}, {0x2EEC, 0x9F50}, {0x2EED, 0x6B6F}, {0x2EEE, 0x9F7F},
    {0x2EEF, 0x7ADC}, {0x2EF0, 0x9F99}, {0x2EF1, 0x9F9C}, {0x2EF2, 0x4E80}, {0x2EF3, 0x9F9F},
    {0x2F00, 0x4E00}, {0x2F01, 0x4E28}, {0x2F02, 0x4E36}, {0x2F03, 0x4E3F}, {0x2F04, 0x4E59},
    {0x2F05, 0x4E85}, {0x2F06, 0x4E8C}, {0x2F07, 0x4EA0}, {0x2F08, 0x4EBA}, {0x2F09, 0x513F},
    {0x2F0A, 0x5165}, {0x2F0B, 0x516B}, {0x2F0C, 0x5182}, {0x2F0D, 0x5196}, {0x2F0E, 0x51AB},
    {0x2F0F, 0x51E0}, {0x2F10, 0x51F5}, {0x2F11, 0x5200}, {0x2F12, 0x529B}, {0x2F13, 0x52F9},
    {0x2F14, 0x5315}, {0x2F15, 0x531A}, {0x2F16, 0x5338}, {0x2F17, 0x5341}, {0x2F18, 0x535C},
    {0x2F19, 0x5369}, {0x2F1A, 0x5382}, {0x2F1B, 0x53B6}, {0x2F1C, 0x53C8}, {0x2F1D, 0x53E3},
    {0x2F1E, 0x56D7}, {0x2F1F, 0x571F}, {0x2F20, 0x58EB}, {0x2F21, 0x5902}, {0x2F22, 0x590A},
    {0x2F23, 0x5915}, {0x2F24, 0x5927}, {0x2F25, 0x5973}, {0x2F26, 0x5B50}, {0x2F27, 0x5B80},
    {0x2F28, 0x5BF8}, {0x2F29, 0x5C0F}, {0x2F2A, 0x5C22}, {0x2F2B, 0x5C38}, {0x2F2C, 0x5C6E},
    {0x2F2D, 0x5C71}, {0x2F2E, 0x5DDB}, {0x2F2F, 0x5DE5}, {0x2F30, 0x5DF1}, {0x2F31, 0x5DFE},
    {0x2F32, 0x5E72}, {0x2F33, 0x5E7A}, {0x2F34, 0x5E7F}, {0x2F35, 0x5EF4}, {0x2F36, 0x5EFE},
    {0x2F37, 0x5F0B}, {0x2F38, 0x5F13}, {0x2F39, 0x5F50}, {0x2F3A, 0x5F61}, {0x2F3B, 0x5F73},
    {0x2F3C, 0x5FC3}, {0x2F3D, 0x6208}, {0x2F3E, 0x6237}, {0x2F3F, 0x624B}, {0x2F40, 0x652F},
    {0x2F41, 0x6534}, {0x2F42, 0x6587}, {0x2F43, 0x6597}, {0x2F44, 0x65A4}, {0x2F45, 0x65B9},
    {0x2F46, 0x65E0}, {0x2F47, 0x65E5}, {0x2F48, 0x66F0}, {0x2F49, 0x6708}, {0x2F4A, 0x6728},
    {0x2F4B, 0x6B20}, {0x2F4C, 0x6B62}, {0x2F4D, 0x6B79}, {0x2F4E, 0x6BB3}, {0x2F4F, 0x6BCB},
    {0x2F50, 0x6BD4}, {0x2F51, 0x6BDB}, {0x2F52, 0x6C0F}, {0x2F53, 0x6C14}, {0x2F54, 0x6C34},
    {0x2F55, 0x706B}, {0x2F56, 0x722A}, {0x2F57, 0x7236}, {0x2F58, 0x723B}, {0x2F59, 0x723F},
    {0x2F5A, 0x7247}, {0x2F5B, 0x7259}, {0x2F5C, 0x725B}, {0x2F5D, 0x72AC}, {0x2F5E, 0x7384},
    {0x2F5F, 0x7389}, {0x2F60, 0x74DC}, {0x2F61, 0x74E6}, {0x2F62, 0x7518}, {0x2F63, 0x751F},
    {0x2F64, 0x7528}, {0x2F65, 0x7530}, {0x2F66, 0x758B}, {0x2F67, 0x7592}, {0x2F68, 0x7676},
    {0x2F69, 0x767D}, {0x2F6A, 0x76AE}, {0x2F6B, 0x76BF}, {0x2F6C, 0x76EE}, {0x2F6D, 0x77DB},
    {0x2F6E, 0x77E2}, {0x2F6F, 0x77F3}, {0x2F70, 0x793A}, {0x2F71, 0x79B8}, {0x2F72, 0x79BE},
    {0x2F73, 0x7A74}, {0x2F74, 0x7ACB}, {0x2F75, 0x7AF9}, {0x2F76, 0x7C73}, {0x2F77, 0x7CF8},
    {0x2F78, 0x7F36}, {0x2F79, 0x7F51}, {0x2F7A, 0x7F8A}, {0x2F7B, 0x7FBD}, {0x2F7C, 0x8001},
    {0x2F7D, 0x800C}, {0x2F7E, 0x8012}, {0x2F7F, 0x8033}, {0x2F80, 0x807F}, {0x2F81, 0x8089},
    {0x2F82, 0x81E3}, {0x2F83, 0x81EA}, {0x2F84, 0x81F3}, {0x2F85, 0x81FC}, {0x2F86, 0x820C},
    {0x2F87, 0x821B}, {0x2F88, 0x821F}, {0x2F89, 0x826E}, {0x2F8A, 0x8272}, {0x2F8B, 0x8278},
    {0x2F8C, 0x864D}, {0x2F8D, 0x866B}, {0x2F8E, 0x8840}, {0x2F8F, 0x884C}, {0x2F90, 0x8863},
    {0x2F91, 0x897E}, {0x2F92, 0x898B}, {0x2F93, 0x89D2}, {0x2F94, 0x8A00}, {0x2F95, 0x8C37},
    {0x2F96, 0x8C46}, {0x2F97, 0x8C55}, {0x2F98, 0x8C78}, {0x2F99, 0x8C9D}, {0x2F9A, 0x8D64},
    {0x2F9B, 0x8D70}, {0x2F9C, 0x8DB3}, {0x2F9D, 0x8EAB}, {0x2F9E, 0x8ECA}, {0x2F9F, 0x8F9B},
    {0x2FA0, 0x8FB0}, {0x2FA1, 0x8FB5}, {0x2FA2, 0x9091}, {0x2FA3, 0x9149}, {0x2FA4, 0x91C6},
    {0x2FA5, 0x91CC}, {0x2FA6, 0x91D1}, {0x2FA7, 0x9577}, {0x2FA8, 0x9580}, {0x2FA9, 0x961C},
    {0x2FAA, 0x96B6}, {0x2FAB, 0x96B9}, {0x2FAC, 0x96E8}, {0x2FAD, 0x9751}, {0x2FAE, 0x975E},
    {0x2FAF, 0x9762}, {0x2FB0, 0x9769}, {0x2FB1, 0x97CB}, {0x2FB2, 0x97ED}, {0x2FB3, 0x97F3},
    {0x2FB4, 0x9801}, {0x2FB5, 0x98A8}, {0x2FB6, 0x98DB}, {0x2FB7, 0x98DF}, {0x2FB8, 0x9996},
    {0x2FB9, 0x9999}, {0x2FBA, 0x99AC}, {0x2FBB, 0x9AA8}, {0x2FBC, 0x9AD8}, {0x2FBD, 0x9ADF},
    {0x2FBE, 0x9B25}, {0x2FBF, 0x9B2F}, {0x2FC0, 0x9B32}, {0x2FC1, 0x9B3C}, {0x2FC2, 0x9B5A},
    {0x2FC3, 0x9CE5}, {0x2FC4, 0x9E75}, {0x2FC5, 0x9E7F}, {0x2FC6, 0x9EA5}, {0x2FC7, 0x9EBB},
    {0x2FC8, 0x9EC3}, {0x2FC9, 0x9ECD}, {0x2FCA, 0x9ED1}, {0x2FCB, 0x9EF9}, {0x2FCC, 0x9EFD},
    {0x2FCD, 0x9F0E}, {0x2FCE, 0x9F13}, {0x2FCF, 0x9F20}, {0x2FD0, 0x9F3B}, {0x2FD1, 0x9F4A},
    {0x2FD2, 0x9F52}, {0x2FD3, 0x9F8D}, {0x2FD4, 0x9F9C}, {0x2FD5, 0x9FA0},
};

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return c - 'a' + 10;
}

void AppendHex4(QByteArray& out, unsigned value) {
  static const char kDigits[] = "0123456789ABCDEF";
  out += '<';
  for (int shift = 12; shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 0xF];
  out += '>';
}

// A token of a map's section: a hex string, or one of the brackets of an array.
struct Token {
  enum Kind { kHex, kOpen, kClose } kind;
  QByteArray digits;  // the hex string's digits
};

// The tokens of `text`; nothing when it holds anything else (a map this does not read).
std::optional<std::vector<Token>> Tokens(const QByteArray& text) {
  std::vector<Token> tokens;
  for (qsizetype i = 0; i < text.size();) {
    const char c = text[i];
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
      ++i;
    } else if (c == '[' || c == ']') {
      tokens.push_back({c == '[' ? Token::kOpen : Token::kClose, {}});
      ++i;
    } else if (c == '<') {
      const qsizetype end = text.indexOf('>', i);
      if (end < 0) return std::nullopt;
      const QByteArray digits = text.mid(i + 1, end - i - 1);
      if (!std::all_of(digits.begin(), digits.end(), IsHexDigit)) return std::nullopt;
      tokens.push_back({Token::kHex, digits});
      i = end + 1;
    } else {
      return std::nullopt;
    }
  }
  return tokens;
}

// The 16-bit value of four hex digits; nothing for another length (a pair of surrogates, a
// character code of another width).
std::optional<unsigned> Value4(const QByteArray& digits) {
  if (digits.size() != 4) return std::nullopt;
  unsigned v = 0;
  for (char c : digits) v = v * 16 + static_cast<unsigned>(HexValue(c));
  return v;
}

// What a character of the map reads as once put right: the ideograph of a radical, and a space
// for a tab (the faces draw both with one glyph and the writer takes the lower character; the
// program draws no tab as a glyph). 0 for a character that stays.
char16_t ReadAs(char16_t c) { return c == u'\t' ? u' ' : IdeographOfRadical(c); }

// The character a destination of the map reads as, put right (ReadAs).
std::optional<unsigned> Mapped(const QByteArray& digits) {
  const auto value = Value4(digits);
  if (!value) return std::nullopt;
  const char16_t read = ReadAs(static_cast<char16_t>(*value));
  if (read == 0) return std::nullopt;
  return read;
}

// A bfchar section's text put right ("<code> <character>" pairs); nothing when nothing changed.
std::optional<QByteArray> CharSection(const QByteArray& text) {
  const auto tokens = Tokens(text);
  if (!tokens || tokens->size() % 2 != 0) return std::nullopt;
  QByteArray out = "\n";
  bool changed = false;
  for (size_t i = 0; i < tokens->size(); i += 2) {
    const Token& code = (*tokens)[i];
    const Token& to = (*tokens)[i + 1];
    if (code.kind != Token::kHex || to.kind != Token::kHex) return std::nullopt;
    const auto mapped = Mapped(to.digits);
    changed |= mapped.has_value();
    out += '<' + code.digits + "> ";
    if (mapped)
      AppendHex4(out, *mapped);
    else
      out += '<' + to.digits + '>';
    out += '\n';
  }
  if (!changed) return std::nullopt;
  return out;
}

// A bfrange section's text put right: "<first> <last> <character>" for codes whose characters
// follow each other from that one, "<first> <last> [<character> ...]" for a list. A run that
// holds a radical becomes a list. Nothing when nothing changed.
std::optional<QByteArray> RangeSection(const QByteArray& text) {
  const auto tokens = Tokens(text);
  if (!tokens) return std::nullopt;
  QByteArray out = "\n";
  bool changed = false;
  for (size_t i = 0; i < tokens->size();) {
    if (i + 2 >= tokens->size()) return std::nullopt;
    const Token& first = (*tokens)[i];
    const Token& last = (*tokens)[i + 1];
    if (first.kind != Token::kHex || last.kind != Token::kHex) return std::nullopt;
    const auto low = Value4(first.digits);
    const auto high = Value4(last.digits);
    out += '<' + first.digits + "> <" + last.digits + "> ";
    const Token& next = (*tokens)[i + 2];
    if (next.kind == Token::kOpen) {
      size_t j = i + 3;
      out += '[';
      for (; j < tokens->size() && (*tokens)[j].kind == Token::kHex; ++j) {
        const auto mapped = Mapped((*tokens)[j].digits);
        changed |= mapped.has_value();
        if (mapped)
          AppendHex4(out, *mapped);
        else
          out += '<' + (*tokens)[j].digits + '>';
        out += ' ';
      }
      if (j >= tokens->size() || (*tokens)[j].kind != Token::kClose) return std::nullopt;
      out += "]\n";
      i = j + 1;
      continue;
    }
    if (next.kind != Token::kHex) return std::nullopt;
    const auto start = Value4(next.digits);
    bool holdsRadical = false;
    if (low && high && start && *high >= *low && *start + (*high - *low) <= 0xFFFF)
      for (unsigned k = 0; k <= *high - *low && !holdsRadical; ++k)
        holdsRadical = ReadAs(static_cast<char16_t>(*start + k)) != 0;
    if (!holdsRadical) {
      out += '<' + next.digits + ">\n";
    } else {
      changed = true;
      out += '[';
      for (unsigned k = 0; k <= *high - *low; ++k) {
        const char16_t c = static_cast<char16_t>(*start + k);
        const char16_t read = ReadAs(c);
        AppendHex4(out, read != 0 ? read : c);
        out += ' ';
      }
      out += "]\n";
    }
    i += 3;
  }
  if (!changed) return std::nullopt;
  return out;
}

// The text of a ToUnicode map put right; nothing when nothing changed.
std::optional<QByteArray> MapText(const QByteArray& map) {
  QByteArray out;
  bool changed = false;
  qsizetype copied = 0;
  for (qsizetype at = 0;;) {
    const qsizetype ranges = map.indexOf("beginbfrange", at);
    const qsizetype chars = map.indexOf("beginbfchar", at);
    if (ranges < 0 && chars < 0) break;
    const bool isRange = chars < 0 || (ranges >= 0 && ranges < chars);
    const qsizetype begin = isRange ? ranges : chars;
    const QByteArray opening = isRange ? "beginbfrange" : "beginbfchar";
    const QByteArray closing = isRange ? "endbfrange" : "endbfchar";
    const qsizetype body = begin + opening.size();
    const qsizetype end = map.indexOf(closing, body);
    if (end < 0) break;
    const QByteArray text = map.mid(body, end - body);
    const auto fixed = isRange ? RangeSection(text) : CharSection(text);
    if (fixed) {
      out += map.mid(copied, body - copied);
      out += *fixed;
      copied = end;
      changed = true;
    }
    at = end + closing.size();
  }
  if (!changed) return std::nullopt;
  out += map.mid(copied);
  return out;
}

// One replacement of bytes in the PDF: [at, at + length) becomes `bytes`.
struct Edit {
  qsizetype at;
  qsizetype length;
  QByteArray bytes;
};

// The decimal number at `at` and where it ends; nothing without one.
std::optional<std::pair<std::int64_t, qsizetype>> NumberAt(const QByteArray& pdf, qsizetype at) {
  qsizetype i = at;
  std::int64_t n = 0;
  while (i < pdf.size() && pdf[i] >= '0' && pdf[i] <= '9' && i - at < 15)
    n = n * 10 + (pdf[i++] - '0');
  if (i == at) return std::nullopt;
  return std::make_pair(n, i);
}

// The edits of the cross-reference table (and of the offset that points to it) for the earlier
// edits, which move what follows them; nothing when the table is not one this reads.
std::optional<std::vector<Edit>> CrossReferenceEdits(const QByteArray& pdf,
                                                     const std::vector<Edit>& edits) {
  const auto shifted = [&edits](std::int64_t offset) {
    std::int64_t moved = offset;
    for (const Edit& e : edits)
      if (e.at < offset) moved += e.bytes.size() - e.length;
    return moved;
  };
  const qsizetype pointer = pdf.lastIndexOf("startxref");
  if (pointer < 0) return std::nullopt;
  qsizetype at = pointer + 9;
  while (at < pdf.size() && (pdf[at] == '\r' || pdf[at] == '\n' || pdf[at] == ' ')) ++at;
  const auto table = NumberAt(pdf, at);
  if (!table || table->first >= pdf.size() || !pdf.mid(table->first).startsWith("xref"))
    return std::nullopt;
  std::vector<Edit> out;
  out.push_back({at, table->second - at, QByteArray::number(shifted(table->first))});
  qsizetype i = static_cast<qsizetype>(table->first) + 4;
  const auto skipSpace = [&pdf, &i] {
    while (i < pdf.size() && (pdf[i] == '\r' || pdf[i] == '\n' || pdf[i] == ' ')) ++i;
  };
  for (;;) {
    skipSpace();
    if (pdf.mid(i, 7) == "trailer") break;
    const auto first = NumberAt(pdf, i);
    if (!first) return std::nullopt;
    i = first->second;
    skipSpace();
    const auto count = NumberAt(pdf, i);
    if (!count) return std::nullopt;
    i = count->second;
    for (std::int64_t k = 0; k < count->first; ++k) {
      skipSpace();
      // "oooooooooo ggggg n": ten digits of offset, five of generation, the kind.
      if (i + 18 > pdf.size()) return std::nullopt;
      const auto offset = NumberAt(pdf, i);
      if (!offset || offset->second != i + 10) return std::nullopt;
      if (pdf[i + 17] == 'n') {
        const QByteArray digits =
            QByteArray::number(shifted(offset->first)).rightJustified(10, '0');
        if (digits.size() != 10) return std::nullopt;
        out.push_back({i, 10, digits});
      }
      i += 18;
    }
  }
  return out;
}

}  // namespace

char16_t IdeographOfRadical(char16_t radical) {
  const auto* it = std::lower_bound(
      std::begin(kRadicals), std::end(kRadicals), radical,
      [](const RadicalPair& pair, char16_t value) { return pair.radical < value; });
  return it != std::end(kRadicals) && it->radical == radical ? it->ideograph : 0;
}

bool MapRadicalsToIdeographs(QByteArray& pdf) {
  static const QByteArray kMapStart = "/CIDInit /ProcSet findresource begin";
  // Each map put right: its new text, and its new length where that changes.
  struct MapFix {
    Edit text;
    std::optional<Edit> length;
  };
  std::vector<MapFix> fixes;
  for (qsizetype at = pdf.indexOf(kMapStart); at >= 0; at = pdf.indexOf(kMapStart, at + 1)) {
    // The stream the map is: "<< /Length n >>\nstream\n" before it, its n bytes from here.
    const qsizetype keyword = pdf.lastIndexOf("stream", at);
    const qsizetype dictionary = pdf.lastIndexOf("<<", keyword);
    if (keyword < 0 || dictionary < 0 || at - keyword > 8) continue;
    const qsizetype lengthKey = pdf.indexOf("/Length", dictionary);
    if (lengthKey < 0 || lengthKey > keyword) continue;
    qsizetype digitsAt = lengthKey + 7;
    while (digitsAt < keyword && pdf[digitsAt] == ' ') ++digitsAt;
    const auto length = NumberAt(pdf, digitsAt);
    if (!length || at + length->first > pdf.size()) continue;
    // A length given by reference ("/Length 12 0 R") stays: the map may change only in place.
    qsizetype after = length->second;
    while (after < keyword && pdf[after] == ' ') ++after;
    const bool direct = !(after < keyword && pdf[after] >= '0' && pdf[after] <= '9');
    const qsizetype size = static_cast<qsizetype>(length->first);
    const auto fixed = MapText(pdf.mid(at, size));
    if (!fixed || (fixed->size() != size && !direct)) continue;
    MapFix fix{{at, size, *fixed}, std::nullopt};
    if (fixed->size() != size)
      fix.length = Edit{digitsAt, length->second - digitsAt, QByteArray::number(fixed->size())};
    fixes.push_back(std::move(fix));
  }
  std::vector<Edit> edits;
  for (const MapFix& fix : fixes) {
    edits.push_back(fix.text);
    if (fix.length) edits.push_back(*fix.length);
  }
  if (std::any_of(edits.begin(), edits.end(),
                  [](const Edit& e) { return e.bytes.size() != e.length; })) {
    if (const auto table = CrossReferenceEdits(pdf, edits)) {
      edits.insert(edits.end(), table->begin(), table->end());
    } else {
      // Without a table this can follow, only the maps that keep their length change.
      edits.clear();
      for (const MapFix& fix : fixes)
        if (!fix.length && fix.text.bytes.size() == fix.text.length) edits.push_back(fix.text);
    }
  }
  if (edits.empty()) return false;
  std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.at > b.at; });
  for (const Edit& e : edits) pdf.replace(e.at, e.length, e.bytes);
  return true;
}

bool MapRadicalsInFile(const QString& path) {
  QFile in(path);
  if (!in.open(QIODevice::ReadOnly)) return false;
  QByteArray pdf = in.readAll();
  in.close();
  if (!MapRadicalsToIdeographs(pdf)) return true;
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly)) return false;
  if (out.write(pdf) != pdf.size()) {
    out.cancelWriting();
    return false;
  }
  return out.commit();
}

}  // namespace pdftext
