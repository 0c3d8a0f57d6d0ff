// Reading the room layout files and turning them into templates and sprites.
#include "scenes/room_content.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "content/item_key.h"
#include "content/items_data.h"
#include "engine/anim/animator.h"
#include "engine/core/file_read.h"
#include "engine/core/log.h"
#include "engine/core/text_checks.h"
#include "engine/physics/physics2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/resources/resources.h"
#include "engine/scene/engine.h"
#include "engine/ui/ui.h"
#include "content/item_key.h"
#include "room/cleaning_tool.h"
#include "room/goal_outlines.h"
#include "room/item.h"
#include "scenes/asset_paths.h"
#include "scenes/room_layout.h"
#include "scenes/ui_kit.h"
#include "state/player_options.h"

namespace scenes {

using engine::Vec2;
using Json = nlohmann::ordered_json;

namespace {

constexpr float kDefaultColliderShare = 0.82f;  // a collider a bit smaller than its picture

// Where a room's positions may lie: the room picture with its bleed, centred on the origin.
constexpr Vec2 kPlayArea = room_layout::kPictureBleedSize / 2;
// Sizes and offsets of an item's own picture, which the room's scale multiplies.
constexpr Vec2 kItemUnits{100, 100};
// Bounds both parts of a template's pivot. The default that RegisterItem compares against is 0.5,
// so values outside 0 to 1 are accepted up to 10 either way.
constexpr float kMaxPivot = 10;
constexpr float kMaxSnap = 100;  // world units
// Kept far below what an int holds, because RegisterItem adds a child's order to its parent's: the
// largest sum is 2,000,000.
constexpr long long kMaxWhole = 1000000;  // room numbers, sorting orders
// Room files are written by hand; nothing of ours nests more than a few levels.
constexpr int kMaxNesting = 32;
// 4 MiB, or 4,194,304 bytes. ReadLayoutFile gives it to the file read, and ParseRoomLayout tests
// it again because UseRoomLayoutText hands over text that never went through that read.
constexpr size_t kMaxFileBytes = 4u << 20;

// A stream is used rather than std::to_string so that messages stay short: 100 prints as "100",
// not "100.000000".
std::string Limit(float v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

// Checks one JSON value at a time and turns each failure into a line of the form "file: field:
// what" instead of throwing, so one pass over a file can report many mistakes. The methods return
// false on failure, and the caller decides whether to drop the entry or keep a default. It holds
// references to the file name and the error list, so both must outlive it.
class Reader {
 public:
  Reader(const std::string& file, std::vector<std::string>& errors) : file_(file), errors_(errors) {}
  void Error(const std::string& field, const std::string& what) { errors_.push_back(file_ + ": " + field + ": " + what); }

  // A number within [-limit, limit]: finite, and small enough that arithmetic on it (particle
  // trails, glides, screen positions) stays bounded.
  bool Number(const Json& j, const std::string& field, float limit, float& out) {
    if (!j.is_number()) {
      Error(field, "expected a number");
      return false;
    }
    // The limit is tested on the double, before narrowing. A number such as 1e300 is finite as a
    // double but does not fit in a float, so the cast must come after the test.
    const double v = j.get<double>();
    if (!std::isfinite(v) || std::abs(v) > limit) {
      Error(field, "must be a number from " + Limit(-limit) + " to " + Limit(limit));
      return false;
    }
    out = static_cast<float>(v);
    return true;
  }
  // [x, y], each within `limit` (positions within the play area by default).
  bool Vec(const Json& j, const std::string& field, Vec2& out, Vec2 limit = kPlayArea) {
    // The types are tested before any get, since nlohmann's get throws on a value of the wrong
    // type and would end the reading of the whole file.
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) {
      Error(field, "expected [x, y]");
      return false;
    }
    const double x = j[0].get<double>(), y = j[1].get<double>();
    if (!std::isfinite(x) || !std::isfinite(y) || std::abs(x) > limit.x || std::abs(y) > limit.y) {
      Error(field, "must lie within [" + Limit(-limit.x) + ", " + Limit(-limit.y) + "] to [" + Limit(limit.x) + ", " + Limit(limit.y) + "]");
      return false;
    }
    out = {static_cast<float>(x), static_cast<float>(y)};
    return true;
  }
  // The default limit is twice that of a position: a position is measured from the centre, while a
  // size may span the whole picture. Vec has already written `out` when the sign test fails, so
  // after a false result `out` may hold the refused size.
  bool Size(const Json& j, const std::string& field, Vec2& out, Vec2 limit = kPlayArea * 2) {
    if (!Vec(j, field, out, limit)) return false;
    if (out.x > 0 && out.y > 0) return true;
    Error(field, "must be positive");
    return false;
  }
  bool String(const Json& j, const std::string& field, std::string& out) {
    if (!j.is_string() || j.get<std::string>().empty()) {
      Error(field, "expected a non-empty text");
      return false;
    }
    out = j.get<std::string>();
    return true;
  }
  // A number written with a fraction or exponent, such as 3.0, is a float to the parser and is
  // refused here, even if its value is whole.
  bool Int(const Json& j, const std::string& field, int& out) {
    if (!j.is_number_integer()) {
      Error(field, "expected a whole number");
      return false;
    }
    // Large unsigned values are cut to one past the limit before the conversion.
    // 9223372036854775808 does not fit in a long long; it becomes 1000001 instead and fails the
    // range test below like any other number that is too big.
    const auto v = j.is_number_unsigned() ? static_cast<long long>(std::min<std::uint64_t>(j.get<std::uint64_t>(), kMaxWhole + 1))
                                          : j.get<long long>();
    if (v < -kMaxWhole || v > kMaxWhole) {
      Error(field, "must be a whole number from " + std::to_string(-kMaxWhole) + " to " + std::to_string(kMaxWhole));
      return false;
    }
    out = static_cast<int>(v);
    return true;
  }
  // The member `key` of `obj`, or nullptr (and, when required, an error).
  const Json* Member(const Json& obj, const std::string& prefix, const char* key, bool required) {
    // The result points into the parsed document, so it can be used only while that document
    // lives. `prefix` brings its own trailing dot, which is why the top level passes an empty one.
    auto it = obj.find(key);
    if (it != obj.end()) return &*it;
    if (required) Error(prefix + key, "missing");
    return nullptr;
  }

 private:
  const std::string& file_;
  std::vector<std::string>& errors_;
};

// Reads one entry of "templates". Without a usable sprite and size the entry is dropped, but a bad
// optional field only adds an error and the template is still kept. Errors also make
// CheckRoomLayout skip the table check, so a dropped template is not reported a second time as
// missing.
void ReadTemplate(Reader& r, const std::string& name, const Json& j, RoomLayout& out) {
  const std::string at = "templates." + name;
  if (!j.is_object()) {
    r.Error(at, "expected an object");
    return;
  }
  ItemTemplate t;
  const Json* sprite = r.Member(j, at + ".", "sprite", true);
  const Json* size = r.Member(j, at + ".", "size", true);
  // Both members are looked up before this test, so a template lacking both gets two errors. The
  // null tests must stay in front, as the calls after them dereference the pointers.
  if (!sprite || !size || !r.String(*sprite, at + ".sprite", t.sprite) || !r.Size(*size, at + ".size", t.size, kItemUnits)) return;
  // Set before the optional read so that a "collider" in the file replaces it. A size of [2, 1]
  // gives a collider of 1.64 by 0.82.
  t.collider = t.size * kDefaultColliderShare;
  if (const Json* c = r.Member(j, at + ".", "collider", false)) r.Size(*c, at + ".collider", t.collider, kItemUnits);
  if (const Json* c = r.Member(j, at + ".", "colliderOffset", false)) r.Vec(*c, at + ".colliderOffset", t.colliderOffset, kItemUnits);
  if (const Json* c = r.Member(j, at + ".", "pivot", false)) r.Vec(*c, at + ".pivot", t.pivot, {kMaxPivot, kMaxPivot});
  if (const Json* c = r.Member(j, at + ".", "order", false)) r.Int(*c, at + ".order", t.order);
  if (const Json* c = r.Member(j, at + ".", "snap", false)) {
    // Zero and negative values are refused and leave t.snap unset; RegisterItem then keeps the
    // item's own SnapItemOffset.
    float snap = 0;
    if (r.Number(*c, at + ".snap", kMaxSnap, snap)) {
      if (snap > 0) t.snap = snap;
      else r.Error(at + ".snap", "expected a positive number");
    }
  }
  if (const Json* kids = r.Member(j, at + ".", "children", false)) {
    if (!kids->is_array()) {
      r.Error(at + ".children", "expected a list");
    } else {
      for (size_t i = 0; i < kids->size(); ++i) {
        const Json& k = (*kids)[i];
        // Errors in a child name its place in the list, as in "templates.<name>.children[0].size".
        // A bad child is skipped and the ones after it are still read.
        const std::string kat = at + ".children[" + std::to_string(i) + "]";
        ChildSprite c;
        if (!k.is_object()) {
          r.Error(kat, "expected an object");
          continue;
        }
        const Json* kn = r.Member(k, kat + ".", "name", true);
        const Json* ks = r.Member(k, kat + ".", "sprite", true);
        const Json* kz = r.Member(k, kat + ".", "size", true);
        if (!kn || !ks || !kz || !r.String(*kn, kat + ".name", c.name) || !r.String(*ks, kat + ".sprite", c.sprite) ||
            !r.Size(*kz, kat + ".size", c.size, kItemUnits))
          continue;
        if (const Json* o = r.Member(k, kat + ".", "offset", false)) r.Vec(*o, kat + ".offset", c.offset, kItemUnits);
        if (const Json* o = r.Member(k, kat + ".", "order", false)) r.Int(*o, kat + ".order", c.order);
        t.children.push_back(std::move(c));
      }
    }
  }
  // Entries keep the order of the file, since ordered_json does not sort its keys.
  // RegisterRoomContent later registers them in that same order.
  out.templates.emplace_back(name, std::move(t));
}

// Goes through the top-level fields one after another and does not stop at the first mistake, so
// the layout may end up partly filled. Callers must look at `errors` to tell a whole layout from a
// partial one.
void ReadLayout(Reader& r, const Json& root, RoomLayout& out) {
  if (!root.is_object()) {
    r.Error("(top)", "expected an object");
    return;
  }
  if (const Json* j = r.Member(root, "", "room", true)) {
    // The number in the file is only compared. out.room keeps the number the caller asked for, so
    // a file copied under another room's name gives an error rather than another room's layout.
    int room = 0;
    if (r.Int(*j, "room", room) && room != out.room)
      r.Error("room", "says " + std::to_string(room) + " in the file of room " + std::to_string(out.room));
  }
  if (const Json* j = r.Member(root, "", "theme", false); j && j->is_string()) out.theme = j->get<std::string>();
  if (const Json* j = r.Member(root, "", "background", true)) r.String(*j, "background", out.background);
  if (const Json* j = r.Member(root, "", "pictureShift", false)) {
    float shift = 0;
    if (r.Number(*j, "pictureShift", kPlayArea.y, shift)) out.pictureShift = shift;
  }
  if (const Json* j = r.Member(root, "", "furniture", false)) {
    if (!j->is_array()) r.Error("furniture", "expected a list");
    else
      for (size_t i = 0; i < j->size(); ++i) {
        const Json& f = (*j)[i];
        const std::string at = "furniture[" + std::to_string(i) + "]";
        Furniture desc;
        // For an entry that is not an object both pointers stay null, so the single `continue`
        // below serves that case as well as a missing member, and the entry gets just one error
        // for its type.
        const Json* name = f.is_object() ? r.Member(f, at + ".", "name", true) : nullptr;
        const Json* rect = f.is_object() ? r.Member(f, at + ".", "rect", true) : nullptr;
        if (!f.is_object()) r.Error(at, "expected an object");
        if (!name || !rect || !r.String(*name, at + ".name", desc.name)) continue;
        // All four parts must be numbers before they are split into two pairs for Vec and Size.
        // [0, -1, 4, 2] becomes the centre (0, -1) and the size (4, 2), each held to its own
        // limit.
        if (!rect->is_array() || rect->size() != 4 || !std::all_of(rect->begin(), rect->end(), [](const Json& v) { return v.is_number(); })) {
          r.Error(at + ".rect", "expected [cx, cy, w, h]");
          continue;
        }
        if (!r.Vec(Json::array({(*rect)[0], (*rect)[1]}), at + ".rect centre", desc.center) ||
            !r.Size(Json::array({(*rect)[2], (*rect)[3]}), at + ".rect size", desc.size))
          continue;
        out.furniture.push_back(std::move(desc));
      }
  }
  if (const Json* j = r.Member(root, "", "anchors", true)) {
    if (!j->is_object()) r.Error("anchors", "expected an object");
    else
      for (auto it = j->begin(); it != j->end(); ++it) {
        Vec2 p;
        if (r.Vec(it.value(), "anchors." + it.key(), p)) out.anchors.emplace_back(it.key(), p);
      }
  }
  if (const Json* j = r.Member(root, "", "trash", true)) {
    if (!j->is_array()) r.Error("trash", "expected a list");
    else
      for (size_t i = 0; i < j->size(); ++i) {
        const Json& t = (*j)[i];
        const std::string at = "trash[" + std::to_string(i) + "]";
        if (!t.is_object()) {
          r.Error(at, "expected an object");
          continue;
        }
        TrashBin desc;
        const Json* pos = r.Member(t, at + ".", "pos", true);
        const Json* size = r.Member(t, at + ".", "size", true);
        const Json* sprite = r.Member(t, at + ".", "sprite", true);
        if (!pos || !size || !sprite || !r.Vec(*pos, at + ".pos", desc.pos) || !r.Size(*size, at + ".size", desc.size) ||
            !r.String(*sprite, at + ".sprite", desc.sprite))
          continue;
        // The same default as for an item, replaced if the file gives a collider. Bin sizes are
        // held to the play area's limit, not to kItemUnits: a bin of [2, 3] gets a collider of
        // 1.64 by 2.46.
        desc.collider = desc.size * kDefaultColliderShare;
        if (const Json* c = r.Member(t, at + ".", "collider", false)) r.Size(*c, at + ".collider", desc.collider);
        out.trash.push_back(std::move(desc));
      }
  }
  if (const Json* j = r.Member(root, "", "dragBorder", true)) {
    const Json* left = j->is_object() ? r.Member(*j, "dragBorder.", "left", true) : nullptr;
    const Json* top = j->is_object() ? r.Member(*j, "dragBorder.", "top", true) : nullptr;
    if (!j->is_object()) r.Error("dragBorder", "expected an object");
    else if (left && top) {
      // The border is set from both numbers or not at all; one bad side leaves out.dragBorder
      // empty.
      float x = 0, y = 0;
      if (!left->is_number() || !top->is_number()) r.Error("dragBorder", "left and top must be numbers");
      else if (r.Number(*left, "dragBorder.left", kPlayArea.x, x) && r.Number(*top, "dragBorder.top", kPlayArea.y, y))
        out.dragBorder = Vec2{x, y};
    }
  }
  if (const Json* j = r.Member(root, "", "templates", true)) {
    if (!j->is_object()) r.Error("templates", "expected an object");
    else
      for (auto it = j->begin(); it != j->end(); ++it) ReadTemplate(r, it.key(), it.value(), out);
  }
}

// What the room's table asks of its layout: every template an item is made from or changes into,
// every anchor it starts on or goes to, and where an item is dragged from and to (and a bin, where
// rubbish goes) inside the drag border, within a dragged item's reach. A layout short of any of these could not
// be won (a tutorial waiting for an item that never came, a goal out of reach), so it is refused.
void CheckAgainstTable(Reader& r, RoomLayout& out) {
  // Rooms outside the table's range have no items to compare with, so their layout stands as it
  // was read.
  if (out.room < game::ItemsData::kFirstRoom || out.room > game::ItemsData::kLastRoom) return;
  // Names are gathered first so that each kind of problem makes one error listing them all. `note`
  // drops repeats, because several items may share an anchor or a template.
  std::vector<std::string> missingTemplates, missingAnchors, outside;
  auto note = [](std::vector<std::string>& list, const std::string& name) {
    if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
  };
  const std::optional<Vec2> border = out.dragBorder;
  // Only the left and top are bounded: `left` is the smallest x and `top` the largest y. With a
  // border of (-3, 2), the point (-2, 1) is inside, while (-4, 1) and (0, 3) are outside. Points
  // on the border count as inside, and without a border every point does.
  auto inside = [&](Vec2 p) { return !border || (p.x >= border->x && p.y <= border->y); };
  auto needTemplate = [&](const std::string& name) {
    if (!out.Template(name)) note(missingTemplates, name);
  };
  // A dragged item's anchors must be within the border; a tapped one's need only be there.
  auto needAnchor = [&](const std::string& name, bool dragged) {
    const Vec2* at = out.Anchor(name);
    if (!at) note(missingAnchors, name);
    else if (dragged && !inside(*at)) note(outside, name);
  };
  bool rubbish = false;
  for (const auto& entry : game::ItemsData::Written(out.room)) {
    const game::ItemData& d = entry.value;
    const std::string name = game::TemplateName(entry.key);
    using A = game::ItemActionType;
    // Three actions count as dragging: the two kinds of move, and dispose. Dispose has no end
    // anchor to check here, since its goal is a bin, so it only sets `rubbish` for the test after
    // the loop.
    const bool moved = d.ACTION == A::move || d.ACTION == A::moveAndChangeSprite;
    const bool dragged = moved || d.ACTION == A::dispose;
    needTemplate(name);
    for (const std::string& start : game::SplitList(d.START_POS_ANCHORS, false)) needAnchor(start, dragged);
    if (d.ACTION == A::changeSprite) needTemplate(game::ChangedName(name));
    // A changeSprite item also needs its end anchors to exist, but `moved` is false for it, so
    // they may lie outside the border.
    if (moved || d.ACTION == A::changeSprite) {
      needAnchor(d.END_POS_ANCHOR, moved);
      for (const std::string& alt : game::SplitList(d.END_POS_ANCHOR2, true)) needAnchor(alt, moved);
    }
    rubbish = rubbish || d.ACTION == A::dispose;
  }
  auto list = [](const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& n : names) text += (text.empty() ? "" : ", ") + n;
    return text;
  };
  if (!missingTemplates.empty()) r.Error("templates", "missing what the room's items are made of: " + list(missingTemplates));
  if (!missingAnchors.empty()) r.Error("anchors", "missing where the room's items start or go: " + list(missingAnchors));
  // `border` can be dereferenced here without a test: a name enters `outside` only when `inside`
  // returned false, which takes a border.
  if (!outside.empty())
    r.Error("dragBorder", "leaves anchors out of a dragged item's reach (left of " + Limit(border->x) + " or above " +
                              Limit(border->y) + "): " + list(outside));
  if (rubbish) {
    // One bin within reach is enough; others may lie outside the border.
    if (out.trash.empty()) r.Error("trash", "missing: the room has rubbish to throw away");
    else if (std::none_of(out.trash.begin(), out.trash.end(), [&](const TrashBin& t) { return inside(t.pos); }))
      r.Error("dragBorder", "leaves every bin out of a dragged item's reach");
  }
}

// Guards both LayoutCache and LayoutReported, which must change together: a slot's flag tells
// whether the errors of the layout now in it have been logged.
std::mutex& CacheMutex() {
  static std::mutex m;
  return m;
}

engine::AnimTrack Track(engine::AnimProperty property, std::vector<engine::AnimKey> keys) {
  return engine::AnimTrack{"", property, std::move(keys), engine::Ease::InOut};
}

// The cleaning animations the tool's first child plays at the dirt: a wipe for the duster, side to
// side for the brush, up and down for the sponge; each returns to rest.
// With Calmer motion the same strokes, as long, a third as wide.
engine::AnimatorControllerPtr ToolController(bool calm) {
  auto build = [](bool gentle) {
    using engine::AnimKey;
    using engine::AnimProperty;
    constexpr float kClean = 0.6f;
    // Only the width changes with the setting; the key times and the 0.6 seconds stay the same. At
    // 0.27 seconds the brush is 30 units to the right, or 10 when gentle. The duster's last swing
    // is half as wide, 15 or 5 degrees.
    const float swing = gentle ? 10.0f : 30.0f;  // reference units, and degrees for the wipe
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "CleaningTool";
    c->defaultState = "Idle";
    engine::AnimState idle{"Idle", 1, true, {}, {}, ""};
    engine::AnimState duster{"DusterClean", kClean, false,
                             {Track(AnimProperty::LocalRotation, {AnimKey(0, 0), AnimKey(0.12f, -swing), AnimKey(0.27f, swing),
                                                                  AnimKey(0.42f, -swing), AnimKey(0.52f, swing / 2), AnimKey(kClean, 0)})},
                             {}, "Idle"};
    engine::AnimState leftRight{"LeftRightClean", kClean, false,
                                {Track(AnimProperty::AnchoredPosition,
                                       {AnimKey(0, 0, 0), AnimKey(0.12f, -swing, 0), AnimKey(0.27f, swing, 0), AnimKey(0.42f, -swing, 0),
                                        AnimKey(0.52f, swing, 0), AnimKey(kClean, 0, 0)})},
                                {}, "Idle"};
    engine::AnimState upDown{"UpDownClean", kClean, false,
                             {Track(AnimProperty::AnchoredPosition,
                                    {AnimKey(0, 0, 0), AnimKey(0.12f, 0, swing), AnimKey(0.27f, 0, -swing), AnimKey(0.42f, 0, swing),
                                     AnimKey(0.52f, 0, -swing), AnimKey(kClean, 0, 0)})},
                             {}, "Idle"};
    c->states = {idle, duster, leftRight, upDown};
    c->transitions = {{"", "DusterClean", "tDusterClean", "", true},
                      {"", "LeftRightClean", "tLeftRightClean", "", true},
                      {"", "UpDownClean", "tUpDownClean", "", true}};
    return engine::AnimatorControllerPtr(c);
  };
  // Both controllers are built once, on the first call, and shared by every tool made afterwards.
  // The argument only picks between them.
  static const engine::AnimatorControllerPtr lively = build(false), quiet = build(true);
  return calm ? quiet : lively;
}

struct ToolTemplate {
  const char* path;
  const char* objectName;
  const char* art;
  game::ToolType type;
  Vec2 size;  // reference units inside a 130-unit slot
};

constexpr ToolTemplate kTools[] = {
    {game::kDusterTemplate, "DusterTool", "art/tools/Duster.svg", game::ToolType::duster, {64, 120}},
    {game::kBrushTemplate, "BrushTool", "art/tools/Brush.svg", game::ToolType::brush, {120, 55}},
    {game::kSpongeTemplate, "SpongeTool", "art/tools/Sponge.svg", game::ToolType::sponge, {105, 70}},
};

void RegisterTool(engine::Resources& resources, const ToolTemplate& desc) {
  // desc.size is in reference units, so it is divided by the pixels per unit to give ArtSprite the
  // units it is also given for items. The sprite is made once, at registration, and both images of
  // every copy share it.
  engine::SpritePtr sprite = ArtSprite(desc.art, desc.size / engine::Sprite::kPixelsPerUnit);
  resources.RegisterTemplate(desc.path, [desc, sprite](engine::Engine& e, engine::SceneObject* parent) {
    engine::SceneObject& tool = e.CreateUIObject(desc.objectName, parent);
    tool.transform().SetSizeDelta(desc.size);
    // The tool's own image only takes the touches; the picture that moves is the child's, so the
    // cleaning animation can shake it.
    auto& hit = tool.AddComponent<engine::Image>();
    hit.sprite = sprite;
    hit.color = {1, 1, 1, 0};
    engine::SceneObject& art = e.CreateUIObject("Art", &tool);
    art.transform().Stretch();
    auto& picture = art.AddComponent<engine::Image>();
    picture.sprite = sprite;
    // The moving picture lies over the tool's image, so it is kept out of the touch test;
    // otherwise the area that takes touches would swing along with the animation.
    picture.raycastTarget = false;
    // The option is read when the tool is built, not when it is registered, so a tool created
    // after the player changes it gets the other controller.
    art.AddComponent<engine::Animator>().controller = ToolController(game::PlayerOptions::ReducedMotion());
    tool.AddComponent<game::CleaningTool>().toolType = desc.type;
    return &tool;
  });
}

// Registers a function that builds the item. All sprites are resolved here, once, and captured by
// value with the description, because the function runs later, when the layout's data may no
// longer be at hand.
void RegisterItem(engine::Resources& resources, int room, const std::string& name, const ItemTemplate& desc) {
  engine::SpritePtr sprite = ArtSprite(desc.sprite, desc.size);
  if (desc.pivot.x != 0.5f || desc.pivot.y != 0.5f) {
    // The pivot is set on a copy, so any other holder of the sprite ArtSprite returned keeps its
    // own pivot.
    auto s = std::make_shared<engine::Sprite>(*sprite);
    s->pivot = desc.pivot;
    sprite = s;
  }
  struct Child {
    std::string name;
    engine::SpritePtr sprite;
    Vec2 offset;
    int order;
  };
  std::vector<Child> children;
  for (const ChildSprite& c : desc.children)
    children.push_back({c.name, ArtSprite(c.sprite, c.size), c.offset, c.order});
  resources.RegisterTemplate(game::ItemTemplatePath(room, name), [name, desc, sprite, children](engine::Engine& e, engine::SceneObject* parent) {
    engine::SceneObject& o = e.CreateObject(name, parent);
    auto& sr = o.AddComponent<engine::SpriteRenderer>();
    sr.sprite = sprite;
    sr.sortingLayerName = "Default";
    sr.sortingOrder = desc.order;
    auto& box = o.AddComponent<engine::BoxCollider2D>();
    box.size = desc.collider;
    box.offset = desc.colliderOffset;
    auto& item = o.AddComponent<game::Item>();
    if (desc.snap) item.SnapItemOffset = *desc.snap;
    for (const Child& c : children) {
      engine::SceneObject& child = e.CreateObject(c.name, &o);
      child.transform().SetLocalPosition({c.offset.x, c.offset.y, 0});
      auto& csr = child.AddComponent<engine::SpriteRenderer>();
      csr.sprite = c.sprite;
      csr.sortingLayerName = "Default";
      // A child's order counts from its parent's: an item at 5 with a child at 1 draws the child
      // at 6, so changing the item's order moves the whole group.
      csr.sortingOrder = desc.order + c.order;
    }
    return &o;
  });
}

}  // namespace

// A linear search in which the first match wins. The pointer leads into the vector, so it holds
// only until `anchors` is changed or the layout is destroyed.
const Vec2* RoomLayout::Anchor(std::string_view name) const {
  for (const auto& [n, p] : anchors)
    if (n == name) return &p;
  return nullptr;
}

const ItemTemplate* RoomLayout::Template(std::string_view name) const {
  for (const auto& [n, t] : templates)
    if (n == name) return &t;
  return nullptr;
}

void CheckRoomLayout(RoomLayout& layout) {
  // A file that could not be read whole has said so; its table is not looked at.
  if (!layout.errors.empty()) return;
  Reader r(layout.file, layout.errors);
  CheckAgainstTable(r, layout);
}

// Turns text into a layout and reports every problem through `errors`, without comparing it to the
// room's table; callers run CheckRoomLayout afterwards. Size and nesting are tested on the raw
// text, before the parser builds anything from it. If either test or the parse fails, the layout
// holds only its room, file and error.
RoomLayout ParseRoomLayout(std::string_view text, const std::string& file, int room) {
  RoomLayout out;
  out.room = room;
  out.file = file;
  Reader r(out.file, out.errors);
  Json root;
  if (text.size() > kMaxFileBytes) {
    r.Error("(file)", "larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB");
    return out;
  }
  if (engine::JsonNestingDepth(text, kMaxNesting) > kMaxNesting) {
    r.Error("(file)", "nested more than " + std::to_string(kMaxNesting) + " levels deep");
    return out;
  }
  try {
    root = Json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    r.Error("(file)", std::string("not valid JSON: ") + e.what());
    return out;
  }
  try {
    ReadLayout(r, root, out);
  } catch (const nlohmann::json::exception& e) {
    // Every field is checked before it is read; this only guards against a reader slip.
    r.Error("(file)", std::string("unreadable: ") + e.what());
  }
  return out;
}

std::filesystem::path RoomLayoutFile(int room) {
  return AssetDir() / "rooms" / ("room" + std::to_string(room) + ".json");
}

// Room n sits at index n - 1, and a null pointer means that it has not been read yet.
static std::array<std::unique_ptr<RoomLayout>, kRoomCount>& LayoutCache() {
  static std::array<std::unique_ptr<RoomLayout>, kRoomCount> cache;
  return cache;
}

// Whether each cached layout's problems have been logged (a layout read ahead has not yet).
static std::array<bool, kRoomCount>& LayoutReported() {
  static std::array<bool, kRoomCount> reported{};
  return reported;
}

// Room n's file read into a layout, its problems in `errors`, not logged.
static std::unique_ptr<RoomLayout> ReadLayoutFile(int room) {
  // A failed read still gives a layout, with the error inside and never null. The slot is
  // therefore filled, and the file is not tried again on each request.
  const std::filesystem::path path = RoomLayoutFile(room);
  std::string text, error;
  if (!engine::ReadRegularFile(path.string(), kMaxFileBytes, text, error)) {
    auto layout = std::make_unique<RoomLayout>();
    layout->room = room;
    layout->file = path.string();
    layout->errors.push_back(layout->file + ": (file): cannot be read (" + error + ")");
    return layout;
  }
  auto layout = std::make_unique<RoomLayout>(ParseRoomLayout(text, path.string(), room));
  CheckRoomLayout(*layout);
  return layout;
}

// Puts a layout from given text in place of the room's file, replacing one already cached. Its
// problems are logged at once, so the flag is set to true and RoomLayoutOf does not repeat them. A
// room number out of range is ignored.
void UseRoomLayoutText(int room, std::string_view text, const std::string& file) {
  if (room < 1 || room > kRoomCount) return;
  auto layout = std::make_unique<RoomLayout>(ParseRoomLayout(text, file, room));
  CheckRoomLayout(*layout);
  for (const std::string& e : layout->errors) engine::Log::Error("Room layout " + e);
  std::lock_guard<std::mutex> lock(CacheMutex());
  LayoutCache()[static_cast<size_t>(room - 1)] = std::move(layout);
  LayoutReported()[static_cast<size_t>(room - 1)] = true;
}

void ReadRoomLayoutsAhead() {
  // Made before the thread's future, so that they outlive it at exit, where its end is waited for.
  CacheMutex();
  LayoutCache();
  LayoutReported();
  static std::future<void> ahead;
  // The future stays valid after its thread has finished, as nothing takes its result, so later
  // calls start no second thread.
  if (ahead.valid()) return;
  try {
    ahead = std::async(std::launch::async, [] {
      for (int room = 1; room <= kRoomCount; ++room) {
        {
          std::lock_guard<std::mutex> lock(CacheMutex());
          if (LayoutCache()[static_cast<size_t>(room - 1)]) continue;
        }
        // Read and checked without holding the cache, so that a room wanted meanwhile is not kept
        // waiting behind the others.
        std::unique_ptr<RoomLayout> layout = ReadLayoutFile(room);
        std::lock_guard<std::mutex> lock(CacheMutex());
        auto& slot = LayoutCache()[static_cast<size_t>(room - 1)];
        // Tested again because RoomLayoutOf or UseRoomLayoutText may have filled the slot during
        // the read. Theirs is kept, since a caller may already hold a reference to it, and this
        // copy is dropped.
        if (!slot) {
          slot = std::move(layout);
          LayoutReported()[static_cast<size_t>(room - 1)] = false;
        }
      }
    });
  } catch (const std::system_error&) {
    // No thread to be had: each layout is read when it is first wanted, as without this.
  }
}

// Gives the room's cached layout, reading it now if no one has. A number out of range gives a
// shared empty layout. The reference is used after the lock is released: a filled slot is replaced
// only by UseRoomLayoutText, which destroys the old layout, so no reference may be kept across
// that call.
const RoomLayout& RoomLayoutOf(int room) {
  static const RoomLayout kNone;
  auto& cache = LayoutCache();
  if (room < 1 || room > kRoomCount) return kNone;
  std::lock_guard<std::mutex> lock(CacheMutex());
  auto& slot = cache[static_cast<size_t>(room - 1)];
  bool& reported = LayoutReported()[static_cast<size_t>(room - 1)];
  if (!slot) {
    // Read with the lock held, unlike in ReadRoomLayoutsAhead, so two callers wanting the same
    // room do not both read its file.
    slot = ReadLayoutFile(room);
    reported = false;
  }
  // Said the first time the layout is wanted, whenever it was read.
  if (!reported) {
    reported = true;
    for (const std::string& e : slot->errors) engine::Log::Error("Room layout " + e);
  }
  return *slot;
}

void RegisterRoomContent(engine::Engine& engine) {
  engine::Resources& resources = engine.resources();
  for (const ToolTemplate& tool : kTools) RegisterTool(resources, tool);
  resources.RegisterSprite(game::GoalOutlines::kSpritePath, ArtSprite("art/ui/GoalOutline.svg", {1, 1}));
  // A room's layout file is read, and its problems logged, when the room is first wanted, not at
  // start: a start in the front scenes reads none of them.
  for (int room = 1; room <= kRoomCount; ++room) {
    // `room` is captured by value because the function runs after the loop has ended. It goes
    // through RoomLayoutOf, so a layout that was read ahead is used without touching the file
    // again.
    resources.RegisterOnDemand({game::RoomPicturePath(room), game::ItemTemplatePath(room, "")}, [room](engine::Resources& r) {
      const RoomLayout& layout = RoomLayoutOf(room);
      // The background is empty when the field was missing or refused; no picture is registered
      // then, while the templates that could be read still are.
      if (!layout.background.empty())
        r.RegisterSprite(game::RoomPicturePath(room), ArtSprite(layout.background, room_layout::kPictureBleedSize / engine::Sprite::kPixelsPerUnit));
      for (const auto& [name, desc] : layout.templates) RegisterItem(r, room, name, desc);
    });
  }
}

}  // namespace scenes
