// Hostile plan texts for the tests of the open road: a small whole plan written by the program
// itself, into which values a damaged or hostile file may hold are put: fonts of any height,
// face, weight and character set; annotation rectangles and leader offsets at the ends of the
// 32-bit range; rows around the plan's row bound and at the ends of the range; damaged pictures;
// damaged password hashes. Seeded and deterministic: a seed gives the same texts in the same
// order on every run. Header only.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "base/Json.h"
#include "base/PasswordHash.h"
#include "common/PlanBuilder.h"
#include "common/TestSupport.h"
#include "model/document/PertDoc.h"
#include "model/elements/ImageAnnotation.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertGroupShow.h"
#include "model/elements/PertJob.h"
#include "model/elements/TextAnnotation.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProjectInfo.h"
#include "model/settings/PertProp.h"

namespace testsupport {

// What the open road must make of a generated plan.
enum class HostileOutcome {
  kOpens,     // opens without a message
  kRefused,   // refused with the format message alone
  kPassword,  // asks for the password: opens, or is refused after a message or a cancelled dialog
};

struct HostilePlan {
  QByteArray text;
  HostileOutcome outcome = HostileOutcome::kOpens;
  QStringList changes;               // each hostile value put in, for the failure messages
  std::vector<QByteArray> pictures;  // the picture texts put in: each is kept on save
  QStringList unbounded_hashes;      // hash texts whose work factor lies beyond the bound
  bool cancel_password = false;      // the password dialog is cancelled (else a wrong entry typed)
};

// PNG bytes of a small picture.
inline QByteArray HostilePng(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(qRgb(40, 120, 200));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter(&buffer, "png").write(image);
  return bytes;
}

// The small plan the hostile values go into, written by the program: works of every kind on
// two rows, a group, a region description, a display group, a text and a picture annotation.
inline QByteArray HostileBasePlanText() {
  CPertDoc doc;
  doc.guid = GUID{0x01234567, 0x89AB, 0xCDEF, {1, 2, 3, 4, 5, 6, 7, 8}};
  doc.time_base().gczero_time = LocalSeconds(2024, 3, 4);
  doc.gcstop_time = doc.time_base().gczero_time + 40 * 86400;
  doc.current_time = LocalSeconds(2024, 3, 8);
  doc.last_current_time = doc.current_time;
  const PlanBuilder plan(doc);
  const struct {
    int from, to, days, row, type;
  } works[] = {{1, 2, 3, 1, 0}, {2, 3, 5, 1, 0}, {2, 4, 2, 2, 0},
               {4, 3, 0, 2, 1}, {3, 5, 4, 1, 0}, {5, 6, 0, 1, 3}};
  for (const auto& w : works) {
    CPertJob* job = plan.Add(w.from, w.to, w.days * kDay, w.type, w.row);
    job->name = QString::fromUtf8("工作%1").arg(job->id);
  }
  CPertGroup* group = doc.groups.emplace_back(&doc);
  group->id = 100;
  group->name = QString::fromUtf8("基础");
  doc.tasks[1]->group_id = 100;
  doc.tasks[2]->group_id = 100;
  plan.Region(2)->name = QString::fromUtf8("土建");
  doc.group_shows[0]->AddWork(doc.tasks[5]);
  doc.max_layer = 2;

  auto note = std::make_unique<CTextAnnotation>(&doc, RECT{20, 30, 220, 90});
  note->contents = QString::fromUtf8("注释 note");
  doc.annotations.push_back(std::move(note));
  auto picture = std::make_unique<CImageAnnotation>(&doc, RECT{260, 30, 300, 60});
  picture->png = HostilePng(4, 3);
  picture->picture = QImage::fromData(picture->png);
  doc.annotations.push_back(std::move(picture));

  doc.AttachWorksToGroups();
  doc.InitAfterLoad();
  // Without the calendar's day tables, which hold nothing hostile: the plan opens with the
  // default calendar, and the generator and reader have a tenth of the text to go through.
  JsonDocument root;
  const QByteArray text = doc.WriteJson();
  root.Parse(text.constData(), static_cast<size_t>(text.size()));
  root.RemoveMember("info_base");
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  root.Accept(writer);
  return QByteArray(buffer.GetString(), static_cast<qsizetype>(buffer.GetSize()));
}

// Makes hostile variants of a plan text, one per call to Next.
class HostilePlanGenerator {
 public:
  HostilePlanGenerator(std::uint32_t seed, const QByteArray& base) : rng_(seed) {
    base_.Parse(base.constData(), static_cast<size_t>(base.size()));
  }

  HostilePlan Next() {
    HostilePlan plan;
    if (base_.HasParseError() || !base_.IsObject()) return plan;
    JsonDocument root;
    root.CopyFrom(base_, root.GetAllocator());
    plan_ = &plan;
    root_ = &root;
    // One to three of the five kinds; a plan whose rows are refused asks for no password.
    unsigned kinds = 0;
    for (int n = Pick(1, 3); n > 0; --n) kinds |= 1u << Pick(0, 4);
    bool refused = false;
    if (kinds & 1u) Fonts();
    if (kinds & 2u) Geometry();
    if (kinds & 4u) {
      Rows();
      refused = RowsRefused();
    }
    if (kinds & 8u) Pictures();
    if ((kinds & 16u) && !refused) Passwords();
    if (refused) plan.outcome = HostileOutcome::kRefused;
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    root.Accept(writer);
    plan.text = QByteArray(buffer.GetString(), static_cast<qsizetype>(buffer.GetSize()));
    plan_ = nullptr;
    root_ = nullptr;
    return plan;
  }

 private:
  static constexpr int kLow = INT_MIN;
  static constexpr int kHigh = INT_MAX;
  static constexpr int kBound = CAnnotation::kCoordinateLimit;

  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  bool Chance(int percent) { return Pick(1, 100) <= percent; }
  template <typename T, size_t N>
  T Any(const T (&values)[N]) {
    return values[static_cast<size_t>(Pick(0, static_cast<int>(N) - 1))];
  }
  template <typename T>
  T AnyOf(std::initializer_list<T> values) {
    return *(values.begin() + Pick(0, static_cast<int>(values.size()) - 1));
  }

  JsonAllocator& Allocator() { return root_->GetAllocator(); }
  void Note(const QString& change) { plan_->changes << change; }
  void SetInt(JsonValue& object, const char* key, std::int64_t value, const QString& where) {
    JsonValue number;
    number.SetInt64(value);
    Set(object, key, number);
    Note(QStringLiteral("%1.%2 = %3").arg(where, QString::fromUtf8(key)).arg(value));
  }
  void SetText(JsonValue& object, const char* key, const QString& text, const QString& where) {
    const QByteArray utf8 = text.toUtf8();
    JsonValue value(utf8.constData(), static_cast<rapidjson::SizeType>(utf8.size()), Allocator());
    Set(object, key, value);
    Note(QStringLiteral("%1.%2 = \"%3\"").arg(where, QString::fromUtf8(key), text.left(60)));
  }
  void Set(JsonValue& object, const char* key, JsonValue& value) {
    if (!object.IsObject()) return;
    const auto found = object.FindMember(key);
    if (found != object.MemberEnd())
      found->value = value;
    else
      object.AddMember(JsonValue(key, Allocator()), value, Allocator());
  }
  // The object entries of an array member of the root.
  std::vector<JsonValue*> Entries(const char* key) {
    std::vector<JsonValue*> found;
    const auto list = root_->FindMember(key);
    if (list == root_->MemberEnd() || !list->value.IsArray()) return found;
    for (JsonValue& entry : list->value.GetArray())
      if (entry.IsObject()) found.push_back(&entry);
    return found;
  }
  JsonValue* Member(JsonValue& object, const char* key) {
    const auto found = object.FindMember(key);
    return found == object.MemberEnd() ? nullptr : &found->value;
  }

  // The "type" of an annotation entry; -1 when it has none.
  int TypeOf(JsonValue& note) {
    const JsonValue* type = Member(note, "type");
    return type && type->IsInt() ? type->GetInt() : -1;
  }

  // ---- fonts ----

  // Every font record of the plan: those of the settings, the works, the groups, the display
  // groups and the text annotations, wherever they are, with the path to each. A step of the
  // path is a member name, or an index where the name is null.
  using FontPath = std::vector<std::pair<const char*, int>>;
  void CollectFonts(JsonValue& value, FontPath& path,
                    std::vector<std::pair<JsonValue*, QString>>& out) {
    if (value.IsObject()) {
      if (value.HasMember("lfHeight") && value.HasMember("lfFaceName")) {
        QString where = QStringLiteral("plan");
        for (const auto& [name, index] : path)
          where +=
              name ? QLatin1Char('.') + QString::fromUtf8(name) : QStringLiteral("[%1]").arg(index);
        out.emplace_back(&value, where);
        return;
      }
      for (auto& m : value.GetObject()) {
        if (!m.value.IsObject() && !m.value.IsArray()) continue;
        path.emplace_back(m.name.GetString(), 0);
        CollectFonts(m.value, path, out);
        path.pop_back();
      }
    } else if (value.IsArray()) {
      int i = 0;
      for (JsonValue& e : value.GetArray()) {
        if (e.IsObject() || e.IsArray()) {
          path.emplace_back(nullptr, i);
          CollectFonts(e, path, out);
          path.pop_back();
        }
        ++i;
      }
    }
  }

  void Fonts() {
    static const int heights[] = {0, 1, -1, kLow, kHigh, 65535, 70000, -70000, -65535, 16385};
    static const int anyInt[] = {kLow, -1001, -1, 0, 1, 255, 256, 1000, 1001, 65535, kHigh};
    static const char* const faces[] = {
        "",
        " ",
        "@宋体",
        "Ａｒｉａｌ",
        "😀😀😀",
        "\u202eRTL",
        "Sans\nSerif",
        "%s%n%x",
        "../../../etc/fonts",
        "\x01\x02\x1f",
        "NoSuchFontAnywhere",
        "Sans\0Serif",
        "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五",
        "A_face_name_far_longer_than_the_thirty_two_characters_a_record_holds_in_all"};
    std::vector<std::pair<JsonValue*, QString>> fonts;
    FontPath path;
    CollectFonts(*root_, path, fonts);
    if (fonts.empty()) return;
    // The works and display groups use their own fonts, annotations their own or the settings'.
    for (JsonValue* work : Entries("tasks")) {
      JsonValue on(1);
      Set(*work, "use_mayfont", on);
    }
    for (JsonValue* show : Entries("group_shows")) {
      JsonValue on(true);
      Set(*show, "is_use_custom_font", on);
    }
    for (JsonValue* note : Entries("annotations"))
      if (note->HasMember("anno_font")) {
        JsonValue own(Pick(0, 1));
        Set(*note, "use_mystyle", own);
      }
    const bool all = Chance(25);
    const int shared = Any(heights);
    const int count = all ? static_cast<int>(fonts.size()) : Pick(1, 6);
    for (int n = 0; n < count; ++n) {
      auto& [font, where] =
          all ? fonts[static_cast<size_t>(n)]
              : fonts[static_cast<size_t>(Pick(0, static_cast<int>(fonts.size()) - 1))];
      SetInt(*font, "lfHeight", all ? shared : Any(heights), where);
      if (Chance(40)) SetInt(*font, "lfWidth", Any(heights), where);
      if (Chance(40)) SetInt(*font, "lfWeight", Any(anyInt), where);
      if (Chance(40)) SetInt(*font, "lfCharSet", Any(anyInt), where);
      if (Chance(25)) SetInt(*font, "lfItalic", Any(anyInt), where);
      if (Chance(25)) SetInt(*font, "lfUnderline", Any(anyInt), where);
      if (Chance(25)) SetInt(*font, "lfStrikeOut", Any(anyInt), where);
      if (Chance(25)) SetInt(*font, "lfEscapement", Any(anyInt), where);
      if (Chance(25)) SetInt(*font, "lfOrientation", Any(anyInt), where);
      if (Chance(20)) SetInt(*font, "lfQuality", Any(anyInt), where);
      if (Chance(20)) SetInt(*font, "lfPitchAndFamily", Any(anyInt), where);
      if (Chance(50)) {
        const char* face = Any(faces);
        // The face with a zero character inside is given with its whole length.
        const size_t length = std::string_view(face) == "Sans" ? 10 : std::strlen(face);
        SetText(*font, "lfFaceName", QString::fromUtf8(face, static_cast<qsizetype>(length)),
                where);
      }
    }
  }

  // ---- annotation geometry ----

  int AnyCoordinate() {
    static const int coordinates[] = {kLow,       kLow + 1, -kBound - 1, -kBound,   -1,    0,  1,
                                      kBound - 1, kBound,   kBound + 1,  kHigh - 1, kHigh, 300};
    return Any(coordinates);
  }

  void HostileRect(JsonValue& note, const QString& where) {
    RECT r{AnyCoordinate(), AnyCoordinate(), AnyCoordinate(), AnyCoordinate()};
    switch (Pick(0, 4)) {
      case 0:  // the whole range
        r = RECT{kLow, kLow, kHigh, kHigh};
        break;
      case 1:  // inverted
        r = RECT{kHigh, kHigh, kLow, kLow};
        break;
      case 2:  // no size
        r.right = r.left;
        r.bottom = r.top;
        break;
      case 3:  // inverted near the diagram
        r = RECT{200, 90, 20, 30};
        break;
      default:
        break;
    }
    JsonValue rect(rapidjson::kObjectType);
    rect.AddMember("left", r.left, Allocator());
    rect.AddMember("top", r.top, Allocator());
    rect.AddMember("right", r.right, Allocator());
    rect.AddMember("bottom", r.bottom, Allocator());
    Set(note, "rect", rect);
    Note(QStringLiteral("%1.rect = {%2, %3, %4, %5}")
             .arg(where)
             .arg(r.left)
             .arg(r.top)
             .arg(r.right)
             .arg(r.bottom));
  }

  void Geometry() {
    static const int anchors[] = {kLow, -1, 0, 1, 3, 4, 6, 7, 8, kHigh};
    static const int widths[] = {kLow, -1, 0, 1, 40, 1000, kHigh};
    // A further text annotation to damage, besides those of the plan.
    const auto list = root_->FindMember("annotations");
    if (list != root_->MemberEnd() && list->value.IsArray() && Chance(50)) {
      JsonValue extra(rapidjson::kObjectType);
      extra.AddMember("type", 0, Allocator());
      extra.AddMember("contents", "额外 extra", Allocator());
      list->value.PushBack(extra, Allocator());
    }
    int index = 0;
    for (JsonValue* note : Entries("annotations")) {
      const QString where = QStringLiteral("annotation[%1]").arg(index++);
      if (Chance(80)) HostileRect(*note, where);
      if (TypeOf(*note) == 0) {
        if (Chance(70)) SetInt(*note, "anchor_type", Any(anchors), where);
        if (Chance(70)) {
          JsonValue offset(rapidjson::kObjectType);
          const int x = AnyCoordinate();
          const int y = AnyCoordinate();
          offset.AddMember("x", x, Allocator());
          offset.AddMember("y", y, Allocator());
          Set(*note, "anchor_offset", offset);
          Note(QStringLiteral("%1.anchor_offset = {%2, %3}").arg(where).arg(x).arg(y));
        }
        if (Chance(30)) SetInt(*note, "border_width", Any(widths), where);
        if (Chance(30)) SetInt(*note, "show_line", Pick(0, 1), where);
        if (Chance(30)) SetInt(*note, "use_mystyle", 1, where);
      }
    }
    // References to works and groups the plan does not have.
    if (Chance(50)) {
      static const int missing[] = {kLow, -1, 0, 999, 424242, kHigh};
      for (JsonValue* show : Entries("group_shows")) {
        JsonValue ids(rapidjson::kArrayType);
        for (int n = Pick(1, 4); n > 0; --n) ids.PushBack(Any(missing), Allocator());
        ids.PushBack(5, Allocator());
        Set(*show, "works", ids);
      }
      Note(QStringLiteral("display groups list missing works"));
    }
    if (Chance(50)) {
      std::vector<JsonValue*> works = Entries("tasks");
      if (works.size() > 1) {
        const int i = Pick(1, static_cast<int>(works.size()) - 1);
        const int group = AnyOf({kLow, -1, 99, 101, kHigh});
        SetInt(*works[static_cast<size_t>(i)], "group_id", group,
               QStringLiteral("work[%1]").arg(i));
      }
    }
  }

  // ---- rows ----

  // Puts rows around the bound and at the ends of the range into the plan.
  void Rows() {
    static const std::int64_t stored[] = {kLow,
                                          kLow + 1,
                                          -kMaxPlanRow - 3,
                                          -kMaxPlanRow - 2,
                                          -kMaxPlanRow - 1,
                                          -kMaxPlanRow,
                                          -kMaxPlanRow + 1,
                                          -2,
                                          -1,
                                          0,
                                          1,
                                          kMaxPlanRow - 2,
                                          kMaxPlanRow - 1,
                                          kMaxPlanRow,
                                          kMaxPlanRow + 1,
                                          kHigh - 1,
                                          kHigh};
    for (int n = Pick(1, 3); n > 0; --n) {
      const std::int64_t row = Any(stored);
      switch (Pick(0, 4)) {
        case 0: {
          std::vector<JsonValue*> works = Entries("tasks");
          if (works.size() < 2) break;
          const int i = Pick(1, static_cast<int>(works.size()) - 1);
          SetInt(*works[static_cast<size_t>(i)], "pert_row", row,
                 QStringLiteral("work[%1]").arg(i));
          break;
        }
        case 1: {
          std::vector<JsonValue*> regions = Entries("task_types");
          if (regions.empty()) break;
          const int i = Pick(0, static_cast<int>(regions.size()) - 1);
          SetInt(*regions[static_cast<size_t>(i)], "pert_row", row,
                 QStringLiteral("region[%1]").arg(i));
          break;
        }
        case 2: {
          JsonValue* global = Member(*root_, "global");
          if (!global) break;
          SetInt(*global, "max_layer", row, QStringLiteral("global"));
          break;
        }
        case 3: {
          std::vector<JsonValue*> nodes = Entries("dots");
          if (nodes.empty()) break;
          const int i = Pick(0, static_cast<int>(nodes.size()) - 1);
          SetInt(*nodes[static_cast<size_t>(i)], "row", row, QStringLiteral("node[%1]").arg(i));
          break;
        }
        default: {
          std::vector<JsonValue*> groups = Entries("groups");
          if (groups.empty()) break;
          SetInt(*groups[0], "pert_row", row, QStringLiteral("group[0]"));
          break;
        }
      }
    }
  }

  // Whether the reader refuses the plan for its rows: a row of a work or region description
  // (kept less one, in 32 bits) or the row count beyond the bound, or the rows of the works and
  // region descriptions together spanning more rows than the bound.
  bool RowsRefused() {
    const auto held = [](const JsonValue& entry, const char* key) {
      const auto found = entry.IsObject() ? entry.FindMember(key) : entry.MemberEnd();
      const std::int64_t stored =
          entry.IsObject() && found != entry.MemberEnd() && found->value.IsInt64()
              ? found->value.GetInt64()
              : 0;
      return std::int64_t{static_cast<std::int32_t>(static_cast<std::uint32_t>(stored + 1))};
    };
    std::int64_t lowest = std::numeric_limits<std::int64_t>::max();
    std::int64_t highest = std::numeric_limits<std::int64_t>::min();
    bool beyond = false;
    const auto take = [&](std::int64_t row) {
      beyond = beyond || row > kMaxPlanRow || row < -kMaxPlanRow;
      lowest = std::min(lowest, row);
      highest = std::max(highest, row);
    };
    for (JsonValue* work : Entries("tasks"))
      if (work->HasMember("pert_predot") && work->HasMember("pert_postdot"))
        take(held(*work, "pert_row"));
    const auto regions = root_->FindMember("task_types");
    if (regions != root_->MemberEnd() && regions->value.IsArray())
      for (const JsonValue& region : regions->value.GetArray()) take(held(region, "pert_row"));
    if (JsonValue* global = Member(*root_, "global"))
      if (JsonValue* count = Member(*global, "max_layer"); count && count->IsInt64())
        beyond = beyond || count->GetInt64() > kMaxPlanRow || count->GetInt64() < -kMaxPlanRow;
    return beyond || (lowest <= highest && highest - lowest + 1 > kMaxPlanRow);
  }

  // ---- pictures ----

  static std::uint32_t Crc32(const QByteArray& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
      crc ^= static_cast<unsigned char>(c);
      for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
  }
  static void PutBigEndian(QByteArray& bytes, int at, std::uint32_t value) {
    for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<char>(value >> (24 - 8 * k));
  }
  // A PNG whose header gives another size than its pixels have, its checksum right or not.
  static QByteArray LyingPng(std::uint32_t width, std::uint32_t height, bool checksum) {
    QByteArray png = HostilePng(4, 3);
    PutBigEndian(png, 16, width);  // IHDR data starts after the signature, length and type
    PutBigEndian(png, 20, height);
    if (checksum) PutBigEndian(png, 29, Crc32(png.mid(12, 17)));
    return png;
  }

  QByteArray HostilePictureText(QString& kind) {
    const QByteArray png = HostilePng(4, 3);
    const QByteArray base64 = png.toBase64();
    switch (Pick(0, 12)) {
      case 0: {
        QByteArray t = base64;
        for (int n = Pick(1, 4); n > 0; --n) {
          const int at = Pick(0, static_cast<int>(t.size()) - 1);
          t[at] = AnyOf({'!', '*', '-', '~', '\x7f'});
        }
        kind = QStringLiteral("base64 with foreign characters");
        return t;
      }
      case 1:
        kind = QStringLiteral("base64 cut to an odd length");
        return base64.left(Pick(1, static_cast<int>(base64.size()) - 1) | 1);
      case 2:
        kind = QStringLiteral("base64 padding in the middle");
        return base64.left(20) + "==" + base64.mid(20);
      case 3:
        kind = QStringLiteral("no base64 at all");
        return QByteArray("图片 picture ====");
      case 4: {
        const int cut =
            AnyOf({8, 16, 29, 33, 41, static_cast<int>(png.size()) / 2,
                   static_cast<int>(png.size()) - 12, static_cast<int>(png.size()) - 1});
        kind = QStringLiteral("PNG cut after %1 bytes").arg(cut);
        return png.left(cut).toBase64();
      }
      case 5: {
        static const std::uint32_t sizes[][2] = {{0, 0},
                                                 {1, 1},
                                                 {64, 48},
                                                 {0, 3},
                                                 {65535, 1},
                                                 {0x7FFFFFFF, 1},
                                                 {0x80000000u, 0x80000000u}};
        const auto& size = sizes[Pick(0, 6)];
        const bool checksum = Chance(70);
        kind = QStringLiteral("PNG header giving %1 x %2 (%3 checksum)")
                   .arg(size[0])
                   .arg(size[1])
                   .arg(checksum ? "right" : "wrong");
        return LyingPng(size[0], size[1], checksum).toBase64();
      }
      case 6:
        kind = QStringLiteral("PNG with a damaged pixel stream");
        return [&] {
          QByteArray t = png;
          for (int i = 41; i < t.size() - 16; i += 3) t[i] = static_cast<char>(t[i] ^ 0x5A);
          return t.toBase64();
        }();
      case 7:
        kind = QStringLiteral("a picture of one pixel");
        return HostilePng(1, 1).toBase64();
      case 8:
        kind = QStringLiteral("PNG signature alone");
        return png.left(8).toBase64();
      case 9:
        kind = QStringLiteral("base64 in short lines");
        return [&] {
          QByteArray t;
          for (int i = 0; i < base64.size(); i += 7) t += base64.mid(i, 7) + "\r\n";
          return t;
        }();
      case 10:
        kind = QStringLiteral("zero bytes");
        return QByteArray(24, '\0').toBase64();
      case 11:
        kind = QStringLiteral("a GIF header with nothing after it");
        return QByteArray("GIF89a\x10\x00\x10\x00", 10).toBase64();
      default:
        kind = QStringLiteral("padding alone");
        return QByteArray("====");
    }
  }

  void Pictures() {
    const auto list = root_->FindMember("annotations");
    if (list == root_->MemberEnd() || !list->value.IsArray()) return;
    // The plan's picture, and up to two more.
    for (int n = Pick(0, 2); n > 0; --n) {
      JsonValue extra(rapidjson::kObjectType);
      extra.AddMember("rect", JsonValue(rapidjson::kObjectType), Allocator());
      extra["rect"].AddMember("left", Pick(0, 400), Allocator());
      extra["rect"].AddMember("top", Pick(0, 200), Allocator());
      extra["rect"].AddMember("right", Pick(0, 400), Allocator());
      extra["rect"].AddMember("bottom", Pick(0, 200), Allocator());
      extra.AddMember("type", 1, Allocator());
      list->value.PushBack(extra, Allocator());
    }
    int index = 0;
    for (JsonValue* note : Entries("annotations")) {
      ++index;
      if (TypeOf(*note) != 1) continue;
      QString kind;
      const QByteArray text = HostilePictureText(kind);
      JsonValue file(text.constData(), static_cast<rapidjson::SizeType>(text.size()), Allocator());
      Set(*note, "file", file);
      Note(QStringLiteral("annotation[%1].file: %2").arg(index - 1).arg(kind));
      plan_->pictures.push_back(text);
    }
  }

  // ---- password hashes ----

  QString HostileHash() {
    const QByteArray salt("0123456789abcdef");
    const int iterations = Pick(1, 3);
    const QByteArray hash = password_hash::Pbkdf2Sha256("口令", salt, iterations, 32);
    QStringList parts{QStringLiteral("pbkdf2-sha256"), QString::number(iterations),
                      QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64())};
    bool unbounded = false;
    switch (Pick(0, 5)) {
      case 0:
        parts[0] = QString::fromUtf8(
            AnyOf({"", "pbkdf2-sha1", "PBKDF2-SHA256", "pbkdf2-sha256 ", "bcrypt"}));
        break;
      case 1: {
        static const char* const counts[] = {"0",          "-1",          "10000001", "2147483647",
                                             "2147483648", "99999999999", "abc",      "",
                                             "1.5",        "0x10",        " 1",       "１"};
        parts[1] = QString::fromUtf8(Any(counts));
        bool ok = false;
        const qlonglong n = parts[1].toLongLong(&ok);
        unbounded = ok && n > 10000000;
        break;
      }
      case 2:
        parts[2] = QString::fromUtf8(AnyOf({"", "!!!!", "AAA", "====", "QUJD=QUJD", "盐"}));
        break;
      case 3:
        parts[3] = AnyOf({QString(), QStringLiteral("AAAA"), QStringLiteral("!!!!"),
                          QString::fromLatin1(hash.left(31).toBase64()),
                          QString::fromLatin1((hash + "x").toBase64())});
        break;
      case 4:
        if (Chance(50))
          parts << QStringLiteral("extra");
        else
          parts.removeLast();
        break;
      default:
        // Every field damaged at once, the work factor beyond the bound.
        parts = QStringList{QStringLiteral("pbkdf2-sha256"), QStringLiteral("2147483647"),
                            QStringLiteral("!!"), QStringLiteral("AAAA"), QStringLiteral("x")};
        unbounded = true;
        break;
    }
    const QString text = parts.join(QLatin1Char('$'));
    if (unbounded) plan_->unbounded_hashes << text;
    return text;
  }

  void Passwords() {
    JsonValue* info = Member(*root_, "project_info");
    if (!info || !info->IsObject()) return;
    // One or both of the hashes damaged; a damaged one may sit beside a sound one.
    const int which = Pick(0, 2);
    const char* keys[] = {"read_password_hash", "write_password_hash"};
    for (int k = 0; k < 2; ++k) {
      if (which != 2 && which != k) {
        if (Chance(50)) continue;
        const QByteArray salt("fedcba9876543210");
        const QString sound =
            QStringLiteral("pbkdf2-sha256$2$%1$%2")
                .arg(QString::fromLatin1(salt.toBase64()),
                     QString::fromLatin1(
                         password_hash::Pbkdf2Sha256("口令", salt, 2, 32).toBase64()));
        SetText(*info, keys[k], sound, QStringLiteral("project_info"));
        continue;
      }
      SetText(*info, keys[k], HostileHash(), QStringLiteral("project_info"));
    }
    plan_->outcome = HostileOutcome::kPassword;
    plan_->cancel_password = Chance(50);
  }

  std::mt19937 rng_;
  JsonDocument base_;
  HostilePlan* plan_ = nullptr;
  JsonDocument* root_ = nullptr;
};

}  // namespace testsupport
