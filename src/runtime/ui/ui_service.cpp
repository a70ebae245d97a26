/*
 * Lays out the canvases, turns the pointer into clicks and drags, and flattens the interface into
 * draw items. Layout walks each canvas tree and fills placed_ in drawing order; hit tests read
 * that list from the back and DrawList from the front, so both agree on what lies on top. UiEvents
 * lays out and then handles the pointer, and Draw lays out again to take in later changes. A press
 * is kept across steps until button 0 is released, when it may become a click.
 */
#include "runtime/ui/ui_service.h"

#include <algorithm>
#include <utility>

#include "runtime/input/input.h"
#include "runtime/input/input_service.h"
#include "runtime/loop/runtime.h"
#include "runtime/ui/canvas.h"
#include "runtime/ui/font.h"
#include "runtime/ui/image.h"
#include "runtime/ui/layout_group.h"
#include "runtime/ui/rect_mask.h"
#include "runtime/ui/rect_transform.h"
#include "runtime/ui/scroll_rect.h"
#include "runtime/ui/selectable.h"
#include "runtime/ui/text.h"

namespace rt {

namespace {

const std::vector<std::unique_ptr<Object>>& SiblingsOf(const Object& object, const Runtime& runtime) {
  return object.parent() ? object.parent()->children() : runtime.roots();
}

// The object's index among its siblings at each level, from the root down; empty when it is not part of
// the scene (not under one of the runtime's roots).
std::vector<std::size_t> PlaceInScene(const Object& object, const Runtime& runtime) {
  std::vector<std::size_t> place;
  for (const Object* o = &object; o; o = o->parent()) {
    const auto& siblings = SiblingsOf(*o, runtime);
    const auto it = std::find_if(siblings.begin(), siblings.end(), [o](const auto& s) { return s.get() == o; });
    if (it == siblings.end()) return {};
    // Collected from the object upwards and reversed below: the third child of the first root gets
    // {0, 2}.
    place.push_back(std::size_t(it - siblings.begin()));
  }
  std::reverse(place.begin(), place.end());
  return place;
}

// True when nothing moved the object or any of its ancestors since `place` was taken: a few reads per
// level, where finding the place anew may scan every root of the world.
bool StillInPlace(const Object& object, const std::vector<std::size_t>& place, const Runtime& runtime) {
  const Object* o = &object;
  for (auto level = place.rbegin(); level != place.rend(); ++level, o = o->parent()) {
    if (!o) return false;
    const auto& siblings = SiblingsOf(*o, runtime);
    if (*level >= siblings.size() || siblings[*level].get() != o) return false;
  }
  // An empty place never counts as still valid, so a canvas outside the scene is looked up again
  // each time. Reaching null means the depth is unchanged too.
  return !place.empty() && o == nullptr;
}

// A canvas lays out its own tree only when it is its object's canvas, enabled, and not inside another
// object's enabled canvas (there it is an ordinary object of that canvas).
bool IsTopmostCanvas(const Canvas& canvas) {
  const Object& object = canvas.object();
  if (!canvas.enabled() || object.GetComponent<Canvas>() != &canvas) return false;
  for (const Object* o = object.parent(); o; o = o->parent())
    if (const Canvas* outer = o->GetComponent<Canvas>(); outer && outer->enabled()) return false;
  return true;
}

// The search starts at the object itself and passes over a disabled component to look further up.
// A null object gives null.
template <class T>
T* FirstUpward(Object* object) {
  for (; object; object = object->parent())
    if (T* found = object->GetComponent<T>(); found && found->enabled()) return found;
  return nullptr;
}

}  // namespace

// What a layout pass carries down the tree: the canvas's scale and the scroll views whose content lies below.
struct UiService::Walk {
  float scale = 1.0f;
  bool overGui = false;
  std::vector<ScrollRect*> scrolls;
};

UiService::UiService(Runtime& runtime) : runtime_(runtime) {
  // A finger that lands on the interface points and clicks; it does not take the stick or the jump.
  if (InputService* input = runtime.GetService<InputService>())
    input->touchControls().SetPointerOnlyAt([&runtime](glm::vec2 at) {
      // The service is looked up at each touch instead of capturing `this`, and answers from the
      // last layout.
      const UiService* ui = runtime.GetService<UiService>();
      return ui && ui->HitTest(at) != nullptr;
    });
}
UiService::~UiService() = default;

const Font& UiService::font() {
  if (!font_) font_ = Font::Default(runtime_);
  return *font_;
}

void UiService::UiEvents() {
  // Layout comes first, so the pointer is tested against this step's rectangles.
  Layout();
  HandlePointer();
}

void UiService::Draw() { Layout(); }

void UiService::AddCanvas(Canvas& canvas) {
  // Adding a canvas twice leaves one entry. Its empty place makes the next refresh look it up.
  RemoveCanvas(canvas);
  canvases_.push_back(KnownCanvas{Handle<Canvas>(&canvas), {}});
  canvasAdded_ = true;
}

void UiService::RemoveCanvas(const Canvas& canvas) {
  std::erase_if(canvases_, [&canvas](const KnownCanvas& known) { return known.canvas.get() == &canvas; });
}

// Keeps the known canvases in tree order (depth-first, children in order), which is what decides among
// canvases of one sortOrder. Only canvases that are new or were moved are looked up again.
void UiService::RefreshCanvasOrder() {
  bool moved = std::exchange(canvasAdded_, false);
  // Entries whose canvas is gone must go first, since the loop dereferences every handle.
  std::erase_if(canvases_, [](const KnownCanvas& known) { return !known.canvas; });
  for (KnownCanvas& known : canvases_) {
    const Object& object = known.canvas->object();
    if (StillInPlace(object, known.place, runtime_)) continue;
    known.place = PlaceInScene(object, runtime_);
    moved = true;
  }
  // Places compare number by number, and a shorter one sorts before those it begins: {0} comes
  // before {0, 2}, so a parent precedes its children.
  if (moved)
    std::stable_sort(canvases_.begin(), canvases_.end(),
                     [](const KnownCanvas& a, const KnownCanvas& b) { return a.place < b.place; });
}

std::vector<Canvas*> UiService::CanvasesInDrawOrder() {
  RefreshCanvasOrder();
  std::vector<Canvas*> canvases;
  for (const KnownCanvas& known : canvases_)
    if (!known.place.empty() && IsTopmostCanvas(*known.canvas)) canvases.push_back(known.canvas.get());
  // The sort must be stable: canvases of equal sortOrder keep the tree order they arrive in.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
  return canvases;
}

void UiService::Layout() {
  // Cleared before the early return, so nothing is hit or drawn once no canvas is left.
  placed_.clear();
  const std::vector<Canvas*> canvases = CanvasesInDrawOrder();
  if (canvases.empty()) return;
  font();  // loaded once, when a canvas first needs it
  const glm::vec2 screen(float(runtime_.screen().width), float(runtime_.screen().height));
  for (Canvas* canvas : canvases) {
    if (!canvas->object().activeInHierarchy()) continue;
    Walk walk;
    walk.scale = canvas->ScaleFor(screen);
    walk.overGui = canvas->sortOrder >= Canvas::kOverImmediateGui;
    // The area is in canvas units: a screen of 1920 by 1080 at scale 2 gives 960 by 540.
    const UiRect area{glm::vec2(0.0f), screen / walk.scale};
    LayOut(walk, canvas->object(), area, area, true);
  }
}

// Places one object, records its graphics, then does the same for its children. Inactive objects
// and those waiting to be destroyed are left out with their whole subtree. `clip` is passed by
// value, so a mask narrows it for its own subtree and not for siblings.
void UiService::LayOut(Walk& walk, Object& object, const UiRect& parent, UiRect clip, bool canvasRoot) {
  if (!object.activeSelf() || object.destroyPending()) return;
  UiRect rect = parent;
  if (RectTransform* transform = object.GetComponent<RectTransform>()) {
    // A canvas root fills the area it is given; its own anchors are not used.
    if (!canvasRoot) rect = transform->Place(parent);
    // Only scroll views on objects above this one are in the list, so content is clamped only when
    // it lies below its scroll view. Clamp corrects anchoredPosition for later passes; adding its
    // result here corrects this pass as well.
    for (ScrollRect* scroll : walk.scrolls)
      if (scroll->content.get() == transform) {
        const RectTransform* view = scroll->viewportOrSelf();
        rect.min += scroll->Clamp(view ? view->rect() : parent, rect);
      }
    // Stored after clamping, because SetSize and the scroll views read these rectangles back.
    transform->SetComputed(rect, parent);
  }
  // The group writes its children's anchors and positions, so it has to run before the children
  // are placed below.
  if (LayoutGroup* group = object.GetComponent<LayoutGroup>(); group && group->enabled())
    group->Arrange(rect.size, font());
  if (const RectMask2D* mask = object.GetComponent<RectMask2D>(); mask && mask->enabled()) clip = clip.Intersect(rect);
  // An object's graphics are recorded before its children's, which puts the children on top.
  for (Graphic* graphic : object.GetComponents<Graphic>())
    if (graphic->enabled()) placed_.push_back(Placed{graphic, rect, clip, walk.scale, walk.overGui});
  const std::size_t scrollsBefore = walk.scrolls.size();
  if (ScrollRect* scroll = object.GetComponent<ScrollRect>(); scroll && scroll->enabled())
    walk.scrolls.push_back(scroll);
  for (const auto& child : object.children()) LayOut(walk, *child, rect, clip, false);
  // Drops this object's scroll view again, so its siblings are not clamped by it.
  walk.scrolls.resize(scrollsBefore);
}

const UiService::Placed* UiService::TopmostAt(glm::vec2 pixel) const {
  // Later entries are drawn over earlier ones, so the first match from the back is the topmost.
  // The result points into placed_ and is valid only until the next layout.
  for (auto it = placed_.rbegin(); it != placed_.rend(); ++it) {
    // Each entry carries its canvas's scale, so the pixel is converted anew for each one.
    const glm::vec2 p = pixel / it->scale;
    if (it->graphic->raycastTarget && it->rect.Contains(p) && it->clip.Contains(p)) return &*it;
  }
  return nullptr;
}

Graphic* UiService::HitTest(glm::vec2 pixel) const {
  const Placed* hit = TopmostAt(pixel);
  return hit ? hit->graphic : nullptr;
}

// The pointer the game's rays go through: the middle of the screen while the cursor is locked.
glm::vec2 UiService::Pointer() { return glm::vec2(Input::mousePosition()); }

bool UiService::PointerOverUi() const { return runtime_.GetService<InputService>() && HitTest(Pointer()); }

bool UiService::PressOnUi(int button) const {
  // A button number outside the tracked range counts as not pressed on the interface.
  return button >= 0 && button < int(pressOnUi_.size()) && pressOnUi_[std::size_t(button)];
}

void UiService::HandlePointer() {
  const InputService* input = runtime_.GetService<InputService>();
  if (!input) return;
  const InputState& state = input->state();
  const glm::vec2 pointer = Pointer();
  // The press and the release are the two moments that need the graphic itself, so other steps
  // skip the search.
  const Placed* hit = state.ButtonDown(0) || state.ButtonUp(0) ? TopmostAt(pointer) : nullptr;
  for (int b = 0; b < int(pressOnUi_.size()); ++b) {
    bool& onUi = pressOnUi_[std::size_t(b)];
    // The answer is fixed at the press and survives the release step, so code asking during the
    // release still gets it. It is cleared in the first step with the button neither held nor just
    // released.
    if (state.ButtonDown(b))
      onUi = HitTest(pointer) != nullptr;
    else if (!state.Button(b) && !state.ButtonUp(b))
      onUi = false;
  }
  if (state.ButtonDown(0)) {
    press_ = Press{};
    if (hit) {
      // Handles are kept, not pointers, because either component may be destroyed before the
      // release.
      press_->selectable = Handle<Selectable>(FirstUpward<Selectable>(&hit->graphic->object()));
      press_->scroll = Handle<ScrollRect>(FirstUpward<ScrollRect>(&hit->graphic->object()));
      press_->scale = hit->scale;
    }
    press_->start = press_->last = pointer;
  }
  if (!press_) return;
  // Runs before the release is examined, so a movement that passes the threshold in the release
  // step still counts as a drag and not a click.
  FollowDrag(pointer);
  if (!state.ButtonUp(0)) return;
  // The press is taken out before Click runs, so no handler finds it still pending.
  const Press press = *std::exchange(press_, std::nullopt);
  Selectable* pressed = press.selectable.get();
  if (press.dragging || !pressed || !hit) return;
  // The selectables are compared, not the graphics: pressing a button's label and releasing on its
  // background still clicks.
  if (FirstUpward<Selectable>(&hit->graphic->object()) == pressed) pressed->Click();
}

// Needs a press in progress. Without a scroll view the press never becomes a drag, so the pointer
// may wander off a button and back and still click it.
void UiService::FollowDrag(glm::vec2 pointer) {
  Press& press = *press_;
  ScrollRect* scroll = press.scroll.get();
  if (!scroll) return;
  // Measured from the starting point in screen pixels. Once set, the drag stays set even if the
  // pointer returns.
  if (!press.dragging && glm::length(pointer - press.start) >= kDragThreshold) press.dragging = true;
  if (press.dragging) scroll->ScrollBy((pointer - press.last) / press.scale);
  // Updated before the threshold is reached too, so the content does not jump by the distance
  // already covered when dragging starts.
  press.last = pointer;
}

Rect UiService::ToGui(const UiRect& rect, float scale) const {
  const float screenHeight = float(runtime_.screen().height);
  // Flips y: on a screen 1080 high at scale 2, a rectangle from y 100 to 150 gets its top at 1080
  // - 300 = 780 and a height of 100.
  return Rect{rect.min.x * scale, screenHeight - rect.max().y * scale, rect.size.x * scale, rect.size.y * scale};
}

std::vector<UiDrawItem> UiService::DrawList() const {
  std::vector<UiDrawItem> items;
  for (const Placed& placed : placed_) AddDrawItems(placed, items);
  return items;
}

void UiService::AddDrawItems(const Placed& placed, std::vector<UiDrawItem>& out) const {
  // Masks that do not overlap leave a clip of zero size, and nothing inside it can show.
  if (placed.clip.size.x <= 0.0f || placed.clip.size.y <= 0.0f) return;
  const Rect clip = ToGui(placed.clip, placed.scale);
  if (const Image* image = dynamic_cast<const Image*>(placed.graphic)) {
    UiDrawItem item;
    item.rect = ToGui(placed.rect, placed.scale);
    item.clip = clip;
    item.color = image->color;
    item.overGui = placed.overGui;
    // An image without a sprite still yields an item, with its colour and the item's default
    // texture values.
    if (image->sprite) {
      item.texture = image->sprite->texture();
      item.uvMin = image->sprite->uvMin();
      item.uvMax = image->sprite->uvMax();
    }
    out.push_back(std::move(item));
    return;
  }
  const Text* text = dynamic_cast<const Text*>(placed.graphic);
  if (!text || text->text.empty() || !font_) return;
  for (Text::Line& line : text->Layout(*font_, placed.rect)) {
    // A line's origin is its upper-left corner while UiRect starts at the lower left, hence the
    // subtraction.
    const UiRect box{glm::vec2(line.origin.x, line.origin.y - text->lineHeight()),
                     glm::vec2(line.width, text->lineHeight())};
    UiDrawItem item;
    item.kind = UiDrawItem::Kind::Text;
    item.rect = ToGui(box, placed.scale);
    item.clip = clip;
    item.color = text->color;
    item.text = std::move(line.text);
    item.fontSize = float(text->fontSize) * placed.scale;
    item.overGui = placed.overGui;
    out.push_back(std::move(item));
  }
}

namespace Ui {

namespace {
const UiService* Service() {
  // With no current runtime, or none of this service in it, both queries below answer false.
  const Runtime* runtime = Runtime::CurrentOrNull();
  return runtime ? runtime->GetService<UiService>() : nullptr;
}
}  // namespace

bool PointerOverUi() {
  const UiService* ui = Service();
  return ui && ui->PointerOverUi();
}

bool PressOnUi(int button) {
  const UiService* ui = Service();
  return ui && ui->PressOnUi(button);
}

}  // namespace Ui

}  // namespace rt
