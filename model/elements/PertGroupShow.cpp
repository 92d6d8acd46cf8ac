/*
 * Maintains a display group, a named set of works outlined together on the diagram. AddWork,
 * RemoveWork, RemoveAllWorks and ReadJson keep the works list in step with each work's group_show
 * pointer. CalcRect builds an outline polygon row by row from the x of the works' nodes, and its
 * bounding box becomes the position that HitTest checks before the polygon. Works are saved by id
 * and found again through the owner when read, so ReadJson needs the owner set.
 */
#include "model/elements/PertGroupShow.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "base/IntMath.h"
#include "base/JsonConv.h"
#include "base/JsonNumbers.h"
#include "base/gdi/DrawPrimitives.h"
#include "base/gdi/FontUtil.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertWork.h"
#include "model/elements/PlanContext.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProp.h"

CPertGroupShow::CPertGroupShow(CPlanContext* document, const std::vector<CPertWork*>& members)
    : owner(document), name(QString::fromUtf8("组合显示")) {
  job_type = ToInt(WorkKind::kDisplayGroup);
  ApplyFontDefaults();
  // The serial number is read from the document's counter; the counter itself is not advanced
  // here.
  if (owner) serial_number = owner->group_show_counter;
  // AddWork skips null and repeated works and points each added work at this group.
  for (CPertWork* w : members) AddWork(w);
}

// Unlike the other constructor, this one sets frame width 0, fill alpha 100 and custom colour and
// font explicitly, and it starts with no works.
CPertGroupShow::CPertGroupShow(CPlanContext* document, const QString& groupName)
    : owner(document),
      frame_width(0),
      fill_alpha(100),
      is_use_custom_color(1),
      is_use_custom_font(1),
      name(groupName) {
  job_type = ToInt(WorkKind::kDisplayGroup);
  ApplyFontDefaults();
  if (owner) serial_number = owner->group_show_counter;
}

CPertGroupShow& CPertGroupShow::operator=(const CPertGroupShow& other) {
  if (this == &other) return *this;
  // The base part copies the kind and rectangles. The works list is copied as pointers, and the
  // works' group_show pointers are left as they are.
  CPertCell::operator=(other);
  owner = other.owner;
  works = other.works;
  frame_width = other.frame_width;
  frame_color = other.frame_color;
  fill_alpha = other.fill_alpha;
  fill_color = other.fill_color;
  is_show_works_line = other.is_show_works_line;
  is_show_works_name = other.is_show_works_name;
  is_use_custom_color = other.is_use_custom_color;
  is_use_custom_line = other.is_use_custom_line;
  is_use_custom_font = other.is_use_custom_font;
  outline = other.outline;
  pen = other.pen;
  font = other.font;
  font_color = other.font_color;
  serial_number = other.serial_number;
  name = other.name;
  return *this;
}

void CPertGroupShow::ApplyFontDefaults() { font = StandardPlanFont(); }

void CPertGroupShow::AddWork(CPertWork* work) {
  // A null work or one already listed changes nothing.
  if (!work || std::find(works.begin(), works.end(), work) != works.end()) return;
  works.push_back(work);
  work->group_show = this;
}

void CPertGroupShow::RemoveWork(CPertWork* work) {
  const auto found = std::find(works.begin(), works.end(), work);
  if (found == works.end()) return;
  works.erase(found);
  // The work's pointer is cleared only while it still names this group, so a work that has moved
  // to another group keeps that pointer.
  if (work->group_show == this) work->group_show = nullptr;
}

void CPertGroupShow::RemoveAllWorks() {
  for (CPertWork* work : works)
    if (work && work->group_show == this) work->group_show = nullptr;
  works.clear();
}

void CPertGroupShow::ApplyShowWorksName() {
  // One flag drives both name and time hiding on every listed work.
  const int hidden = is_show_works_name ? 0 : 1;
  for (CPertWork* work : works) {
    work->hide_name = hidden;
    work->hide_time = hidden;
  }
}

void CPertGroupShow::CalcRect() {
  // Without works, an owner or plan settings, the outline is emptied and the position keeps its
  // old value.
  if (works.empty() || !owner || !owner->pert_prop) {
    outline.clear();
    return;
  }
  const CPlanContext& doc = *owner;
  const int rows = std::max(doc.max_layer, 0);
  // Per row the group's works use: the leftmost start and the rightmost end of its works there.
  // Only those rows are gathered, sorted by row, so a work far down the diagram costs one entry.
  constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::min();
  struct RowEnds {
    int row;
    std::int64_t left, right;
  };
  std::vector<RowEnds> ends;
  ends.reserve(works.size());
  const auto nodeX = [&doc](int number) -> std::int64_t {
    const CPertDot* node = doc.FindNode(number);
    return node ? node->x : kNone;
  };
  for (const CPertWork* work : works) {
    // Rows outside 0 to max_layer are skipped, and a negative max_layer is treated as 0.
    if (work->pert_row < 0 || work->pert_row > rows) continue;
    RowEnds entry{work->pert_row, nodeX(work->pert_predot), nodeX(work->pert_postdot)};
    // A work with neither of its nodes found adds no entry.
    if (entry.left != kNone || entry.right != kNone) ends.push_back(entry);
  }
  // The order within a row does not matter, because only its minimum and maximum are kept.
  std::sort(ends.begin(), ends.end(),
            [](const RowEnds& a, const RowEnds& b) { return a.row < b.row; });

  // Row by row, the right end and then the left end go into the middle of the points so far.
  const POINT origin = doc.page.draw_origin;
  const std::int64_t pitch = doc.pert_prop->row_pitch;
  outline.clear();
  for (size_t i = 0; i < ends.size();) {
    const int row = ends[i].row;
    std::int64_t left = kNone;
    std::int64_t right = kNone;
    // This inner loop consumes every entry of the same row and advances i past them.
    for (; i < ends.size() && ends[i].row == row; ++i) {
      if (const std::int64_t x = ends[i].left; x != kNone)
        left = left == kNone ? x : std::min(left, x);
      if (const std::int64_t x = ends[i].right; x != kNone)
        right = right == kNone ? x : std::max(right, x);
    }
    // With origin y 100, pitch 40 and row 3, y is 180. Sat keeps the 64-bit value within the POINT
    // range.
    const int y = Sat(origin.y + pitch * (std::int64_t{row} - 1));
    // When one end of the row is missing, the other stands for both.
    const POINT rightPoint{Sat(origin.x + (right == kNone ? left : right)), y};
    const POINT leftPoint{Sat(origin.x + (left == kNone ? right : left)), y};
    // The right point goes in at the middle and the left point just before it. Rows 1 to 3 give
    // L1, L2, L3, R3, R2, R1: down the left side and back up the right.
    const auto middle = outline.begin() + static_cast<std::ptrdiff_t>(outline.size() / 2);
    const auto inserted = outline.insert(middle, rightPoint);
    outline.insert(inserted, leftPoint);
  }
  if (outline.empty()) return;

  RECT box{outline[0].x, outline[0].y, outline[0].x, outline[0].y};
  for (const POINT& p : outline) {
    box.left = std::min(box.left, p.x);
    box.top = std::min(box.top, p.y);
    box.right = std::max(box.right, p.x);
    box.bottom = std::max(box.bottom, p.y);
  }
  // A single row gives only L and R on one line. L is raised and R lowered by half a pitch, and
  // the corners (L.x, bottom) and (R.x, top) are inserted, giving the rectangle Ltop, Lbottom,
  // Rbottom, Rtop.
  if (outline.size() >= 2 && box.top == box.bottom) {
    // One row: a rectangle half a row pitch above and below its line.
    const int half = static_cast<int>(pitch / 2);
    POINT& first = outline[0];
    POINT& second = outline[1];
    first.y = Sat(std::int64_t{first.y} - half);
    second.y = Sat(std::int64_t{second.y} + half);
    const POINT belowFirst{first.x, second.y};
    const POINT aboveSecond{second.x, first.y};
    outline.insert(outline.begin() + 1, belowFirst);
    outline.insert(outline.begin() + 3, aboveSecond);
    box.top = Sat(std::int64_t{box.top} - half);
    box.bottom = Sat(std::int64_t{box.bottom} + half);
  }
  position = box;
}

bool CPertGroupShow::HitTest(POINT point) const {
  // The half-open box check comes first, so the polygon is tested only for points inside the
  // position.
  const bool inBox = position.left <= point.x && point.x < position.right &&
                     position.top <= point.y && point.y < position.bottom;
  return inBox && PointInPolygon(outline, point.x, point.y);
}

void CPertGroupShow::WriteJson(JsonValue& object, JsonAllocator& allocator) const {
  // A value that is not an object is replaced by an empty object before members are added.
  if (!object.IsObject()) object.SetObject();
  object.AddMember("frame_width", frame_width, allocator);
  object.AddMember("frame_color", static_cast<unsigned>(frame_color), allocator);
  object.AddMember("fill_color", static_cast<unsigned>(fill_color), allocator);
  object.AddMember("fill_alpha", static_cast<int>(fill_alpha), allocator);
  object.AddMember("is_show_works_line", is_show_works_line != 0, allocator);
  object.AddMember("is_show_works_name", is_show_works_name != 0, allocator);
  object.AddMember("is_use_custom_color", is_use_custom_color != 0, allocator);
  object.AddMember("is_use_custom_line", is_use_custom_line != 0, allocator);
  object.AddMember("is_use_custom_font", is_use_custom_font != 0, allocator);
  object.AddMember("pen", JsonMakeLogPen(allocator, pen), allocator);
  object.AddMember("font", JsonMakeLogFont(allocator, font), allocator);
  object.AddMember("font_color", static_cast<unsigned>(font_color), allocator);
  object.AddMember("name", JsonMakeString(name, allocator), allocator);
  JsonValue ids(rapidjson::kArrayType);
  // Works are saved by id and matched through FindWorkById when read.
  for (const CPertWork* w : works) ids.PushBack(w->id, allocator);
  object.AddMember("works", ids, allocator);
}

namespace {

// A flag member is on only for the JSON value true.
bool IsTrue(const JsonValue& object, const char* key) {
  const auto it = object.FindMember(key);
  return it != object.MemberEnd() && it->value.IsTrue();
}

}  // namespace

void CPertGroupShow::ReadJson(const JsonValue& object) {
  if (!object.IsObject()) return;
  frame_width = JsonGetInt32(object, "frame_width");
  frame_color = JsonGetUint32(object, "frame_color");
  fill_color = JsonGetUint32(object, "fill_color");
  // The stored integer is truncated to a byte.
  fill_alpha = static_cast<BYTE>(JsonGetInt32(object, "fill_alpha"));
  is_show_works_line = IsTrue(object, "is_show_works_line");
  is_show_works_name = IsTrue(object, "is_show_works_name");
  // A combined is_use_custom_style sets all three flags, and the separate flags, read after it,
  // override it. A flag that is absent keeps its current value.
  if (object.HasMember("is_use_custom_style")) {
    const BYTE all = IsTrue(object, "is_use_custom_style");
    is_use_custom_color = is_use_custom_line = is_use_custom_font = all;
  }
  if (object.HasMember("is_use_custom_color"))
    is_use_custom_color = IsTrue(object, "is_use_custom_color");
  if (object.HasMember("is_use_custom_line"))
    is_use_custom_line = IsTrue(object, "is_use_custom_line");
  if (object.HasMember("is_use_custom_font"))
    is_use_custom_font = IsTrue(object, "is_use_custom_font");
  if (object.HasMember("name")) name = JsonGetString(object, "name");
  if (object.HasMember("pen")) JsonGetLogPen(object["pen"], pen);
  if (object.HasMember("font")) JsonGetLogFont(object["font"], font);
  if (object.HasMember("font_color")) font_color = JsonGetUint32(object, "font_color");

  // The list is rebuilt from the ids. A missing or non-array "works", or no owner, leaves it
  // empty.
  works.clear();
  const auto list = object.FindMember("works");
  if (list == object.MemberEnd() || !list->value.IsArray() || !owner) return;
  for (const JsonValue& id : list->value.GetArray()) {
    // Entries that are not numbers are skipped, as are ids that match no work.
    if (!id.IsNumber()) continue;
    CPertWork* work = owner->FindWorkById(JsonNumberToInt32(id));
    // A work belongs to one display group once: an id listed twice adds it once, and a work
    // another group listed before moves to this one, so that no group keeps a work that points
    // elsewhere.
    if (!work || std::find(works.begin(), works.end(), work) != works.end()) continue;
    if (work->group_show && work->group_show != this) work->group_show->RemoveWork(work);
    work->group_show = this;
    works.push_back(work);
  }
}
