/*
 * Paints the recorded interface through Dear ImGui's foreground draw list, without creating ImGui
 * windows or widgets. The constructor sets up a context, the fonts and the two backends; ready_
 * then decides whether events and drawing go through at all. Draw opens an ImGui frame, turns
 * retained items, touch controls and GUI commands into shapes, text and textured quads, and
 * submits the result to OpenGL. Pictures get their GL textures from a cache that is swept at the
 * end of the frame.
 */
#include "runtime/ui/imgui_drawer.h"

#include <SDL2/SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <cstdint>
#include <vector>

#include "runtime/input/input_service.h"
#include "runtime/log/log.h"
#include "runtime/loop/runtime.h"
#include "runtime/platform/window.h"
#include "runtime/ui/font.h"
#include "runtime/ui/gui_service.h"
#include "runtime/ui/ui_service.h"

namespace rt {

namespace {

// What each kind of element is drawn with. The text colour comes from the element's style.
constexpr ImU32 kBoxFill = IM_COL32(20, 20, 20, 150);
constexpr ImU32 kButtonFill = IM_COL32(70, 70, 70, 215);
constexpr ImU32 kWindowFill = IM_COL32(30, 30, 30, 215);
constexpr ImU32 kEdge = IM_COL32(255, 255, 255, 40);
constexpr float kRounding = 3.0f;

ImVec2 Min(const Rect& r) { return ImVec2(r.x, r.y); }
ImVec2 Max(const Rect& r) { return ImVec2(r.x + r.width, r.y + r.height); }

ImU32 ToImColor(const glm::vec4& c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

// The same fallback as GuiService::MeasureText, so text is drawn at the size its layout was
// measured with.
float FontSizeOf(const GuiStyle& style) {
  return static_cast<float>(style.fontSize > 0 ? style.fontSize : GuiService::kDefaultFontSize);
}

// Where in `area` text of `size` starts, for each of the nine anchors.
ImVec2 AnchoredPosition(const Rect& area, ImVec2 size, TextAnchor anchor) {
  // The casts rely on TextAnchor listing its values row by row: MiddleRight is 5, so column 2 and
  // row 1.
  const int column = static_cast<int>(anchor) % 3;  // left, centre, right
  const int row = static_cast<int>(anchor) / 3;     // upper, middle, lower
  const float pad = GuiService::kTextPadding;
  // In an area 100 wide, text 40 wide leaves 54 free: it starts at 3 on the left, 30 centred and
  // 57 on the right. Text too big for the area makes this negative, so centred text sticks out
  // equally on both sides.
  const float freeX = area.width - 2.0f * pad - size.x;
  const float freeY = area.height - 2.0f * pad - size.y;
  return ImVec2(area.x + pad + freeX * 0.5f * static_cast<float>(column),
                area.y + pad + freeY * 0.5f * static_cast<float>(row));
}

void DrawText(ImDrawList& list, const Rect& area, const std::string& text, const GuiStyle& style) {
  if (text.empty()) return;
  ImFont* font = ImGui::GetFont();
  const float size = FontSizeOf(style);
  const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.c_str(), text.c_str() + text.size());
  // Text may be larger than its area, so it is cut at the edges; true intersects this with the
  // clip already in force.
  list.PushClipRect(Min(area), Max(area), true);
  list.AddText(font, size, AnchoredPosition(area, extent, style.alignment), ToImColor(style.textColor), text.c_str(),
               text.c_str() + text.size());
  list.PopClipRect();
}

void DrawPanel(ImDrawList& list, const Rect& rect, ImU32 fill) {
  list.AddRectFilled(Min(rect), Max(rect), fill, kRounding);
  list.AddRect(Min(rect), Max(rect), kEdge, kRounding);
}

// The retained interface's text is laid out with the same font file; this size only sets how sharp its
// glyphs are, since each line is drawn at its own size.
constexpr float kRetainedFontBakeSize = 32.0f;

}  // namespace

ImGuiDrawer::ImGuiDrawer(Runtime& runtime, platform::Window& window) : runtime_(runtime) {
  IMGUI_CHECKVERSION();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
  LoadRetainedFont(io);
  // The two results are kept apart because the destructor must shut down exactly the backends that
  // started, even when the second one failed.
  platformStarted_ = ImGui_ImplSDL2_InitForOpenGL(window.sdlWindow(), window.glContext());
  rendererStarted_ = platformStarted_ && ImGui_ImplOpenGL3_Init("#version 330 core");
  ready_ = platformStarted_ && rendererStarted_;
  if (!ready_) Log::Error("Dear ImGui did not start on this window: the GUI is not drawn");
}

ImGuiDrawer::~ImGuiDrawer() {
  // The backends' shutdown works on the current ImGui context, so this one is selected first, and
  // it is destroyed only after them.
  ImGui::SetCurrentContext(context_);
  if (rendererStarted_) ImGui_ImplOpenGL3_Shutdown();
  if (platformStarted_) ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext(context_);
}

void ImGuiDrawer::LoadRetainedFont(ImGuiIO& io) {
  // Order matters: ImGui takes the first font added as its default, which is what GetFont returns
  // in DrawText.
  io.Fonts->AddFontDefault();  // the immediate GUI keeps ImGui's own font
  const std::filesystem::path path = Font::DefaultPath(runtime_);
  // With no font path retainedFont_ stays null, and DrawRetained falls back to ImGui's font.
  if (!path.empty()) retainedFont_ = io.Fonts->AddFontFromFileTTF(path.string().c_str(), kRetainedFontBakeSize);
}

void ImGuiDrawer::HandleEvent(const SDL_Event& event) {
  if (!ready_) return;
  ImGui::SetCurrentContext(context_);
  ImGui_ImplSDL2_ProcessEvent(&event);
}

void ImGuiDrawer::Draw() {
  const GuiService* gui = runtime_.GetService<GuiService>();
  // Leaving before BeginImGuiFrame keeps NewFrame and Render paired.
  if (!ready_ || !gui) return;
  BeginImGuiFrame();
  ImDrawList& list = *ImGui::GetForegroundDrawList();
  const UiService* ui = runtime_.GetService<UiService>();
  // Held in a local because it is walked twice: items without overGui go beneath the touch
  // controls and the GUI commands, those with it on top of both.
  const std::vector<UiDrawItem> retained = ui ? ui->DrawList() : std::vector<UiDrawItem>{};
  for (const UiDrawItem& item : retained)
    if (!item.overGui) DrawRetained(list, item);
  if (const InputService* input = runtime_.GetService<InputService>(); input && input->touchControls().visible())
    DrawTouchControls(list, input->touchControls());
  for (const GuiCommand& command : gui->Commands()) DrawCommand(list, command);
  for (const UiDrawItem& item : retained)
    if (item.overGui) DrawRetained(list, item);
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void ImGuiDrawer::EndFrame() { pictures_.Sweep(); }

void ImGuiDrawer::BeginImGuiFrame() {
  ImGui::SetCurrentContext(context_);
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  // The GUI's pixels are the drawing surface's, whatever the window's size in screen points.
  ImGuiIO& io = ImGui::GetIO();
  // Set between the two NewFrame calls on purpose: the SDL backend has just written the window's
  // own size here, and ImGui::NewFrame reads the value for the coming frame.
  io.DisplaySize = ImVec2(static_cast<float>(runtime_.screen().width), static_cast<float>(runtime_.screen().height));
  io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
  ImGui::NewFrame();
}

void ImGuiDrawer::DrawCommand(ImDrawList& list, const GuiCommand& command) {
  switch (command.kind) {
    case GuiCommand::Kind::Box:
      DrawPanel(list, command.rect, kBoxFill);
      DrawText(list, command.rect, command.text, command.style);
      break;
    case GuiCommand::Kind::Label:
      DrawText(list, command.rect, command.text, command.style);
      break;
    case GuiCommand::Kind::Button:
      DrawPanel(list, command.rect, kButtonFill);
      // The picture goes between panel and text, so a caption stays readable over it.
      if (command.texture) DrawPicture(list, command);
      DrawText(list, command.rect, command.text, command.style);
      break;
    case GuiCommand::Kind::Window: {
      DrawPanel(list, command.rect, kWindowFill);
      // The title is anchored and clipped within the top strip, not the whole window. The window's
      // content follows as commands of its own.
      const Rect title{command.rect.x, command.rect.y, command.rect.width, GuiService::kWindowTitleHeight};
      DrawText(list, title, command.text, command.style);
      break;
    }
  }
}

void ImGuiDrawer::DrawRetained(ImDrawList& list, const UiDrawItem& item) {
  // The item's clip limits shapes and text alike; the matching PopClipRect below is reached from
  // all three branches.
  list.PushClipRect(Min(item.clip), Max(item.clip), true);
  const Rect& r = item.rect;
  const ImU32 color = ToImColor(item.color);
  if (item.kind == UiDrawItem::Kind::Text) {
    // The size passed to AddText is the item's own, so glyphs baked at 32 are scaled to it.
    ImFont* font = retainedFont_ ? retainedFont_ : ImGui::GetFont();
    list.AddText(font, item.fontSize, Min(r), color, item.text.c_str(), item.text.c_str() + item.text.size());
  } else if (!item.texture || item.texture->width() <= 0 || item.texture->height() <= 0) {
    list.AddRectFilled(Min(r), Max(r), color);
  } else {
    const GlTexture& picture = pictures_.Get(item.texture);
    // The OpenGL backend expects the GL texture name itself in ImTextureID, so the integer is
    // widened to pointer size and cast.
    const ImTextureID id = reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(picture.id()));
    // Texture rows run bottom-up, the GUI's top-down: the rectangle's top edge takes the larger v.
    list.AddImage(id, Min(r), Max(r), ImVec2(item.uvMin.x, item.uvMax.y), ImVec2(item.uvMax.x, item.uvMin.y), color);
  }
  list.PopClipRect();
}

// Rings and discs, faint enough to play through: the stick where the finger holds it (or at rest), and
// the jump button, brighter while pressed.
void ImGuiDrawer::DrawTouchControls(ImDrawList& list, const TouchControls& controls) {
  const float height = static_cast<float>(runtime_.screen().height);
  const TouchControls::Layout layout =
      TouchControls::LayoutFor(glm::vec2(static_cast<float>(runtime_.screen().width), height));
  // Touch positions have y up, ImGui has y down: on a surface 600 high, y 100 is drawn at 500.
  const auto gui = [height](glm::vec2 p) { return ImVec2(p.x, height - p.y); };
  const glm::vec2 centre = controls.stickCentre().value_or(layout.stickRest);
  // The stick value is in units of the radius: (0, 1) with a radius of 80 puts the knob 80 pixels
  // above the centre. The sum is done with y up and flipped afterwards.
  const glm::vec2 knob = centre + controls.stick() * layout.stickRadius;
  list.AddCircle(gui(centre), layout.stickRadius, IM_COL32(255, 255, 255, 90), 48, 3.0f);
  list.AddCircleFilled(gui(knob), 0.4f * layout.stickRadius, IM_COL32(255, 255, 255, 110), 32);
  const ImU32 jumpFill = controls.jumpHeld() ? IM_COL32(255, 255, 255, 140) : IM_COL32(255, 255, 255, 60);
  list.AddCircleFilled(gui(layout.jumpCentre), layout.jumpRadius, jumpFill, 40);
  const float r = 0.45f * layout.jumpRadius;  // an upward arrow
  const ImVec2 c = gui(layout.jumpCentre);
  // Already in y-down pixels, so subtracting r points the tip up. For a jump radius of 100, r is
  // 45: the tip is 45 above the centre and the base 27 below it.
  list.AddTriangleFilled(ImVec2(c.x, c.y - r), ImVec2(c.x - r, c.y + 0.6f * r), ImVec2(c.x + r, c.y + 0.6f * r),
                         IM_COL32(255, 255, 255, 200));
}

void ImGuiDrawer::DrawPicture(ImDrawList& list, const GuiCommand& command) {
  // Checked before the cache is used, so an empty texture leaves just the button's panel and text.
  if (command.texture->width() <= 0 || command.texture->height() <= 0) return;
  const GlTexture& picture = pictures_.Get(command.texture);
  const ImTextureID id = reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(picture.id()));
  const float pad = GuiService::kTextPadding;
  const Rect& r = command.rect;
  // A texture's row 0 is its bottom row: v runs up while the GUI's y runs down.
  list.AddImage(id, ImVec2(r.x + pad, r.y + pad), ImVec2(r.x + r.width - pad, r.y + r.height - pad), ImVec2(0, 1),
                ImVec2(1, 0));
}

}  // namespace rt
