// A runtime with an 800 x 600 screen, scripted input and one canvas whose units are pixels, for tests of
// the retained user interface.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "runtime/input/input_service.h"
#include "runtime/input/scripted_input.h"
#include "runtime/runtime_components.h"
#include "runtime/testing/test_runtime.h"
#include "runtime/ui/button.h"
#include "runtime/ui/canvas.h"
#include "runtime/ui/image.h"
#include "runtime/ui/rect_transform.h"
#include "runtime/ui/ui_service.h"

class UiTest : public ::testing::Test {
 protected:
  UiTest() {
    rt::RegisterRuntimeComponents();
    auto input = std::make_unique<rt::ScriptedInput>();
    script = input.get();
    runtime.GetService<rt::InputService>()->SetBackend(std::move(input));
    runtime.screen() = rt::Screen{800, 600};
    ui = runtime.GetService<rt::UiService>();
    canvasObject = &runtime.CreateObject("Canvas");
    canvas = &canvasObject->AddComponent<rt::Canvas>();
    canvasObject->AddComponent<rt::RectTransform>();
  }

  // A child of `parent` with a rectangle of `size` centred on the parent's, moved by `offset`.
  rt::RectTransform& Node(rt::Object& parent, std::string name, glm::vec2 size, glm::vec2 offset = glm::vec2(0.0f)) {
    rt::Object& o = runtime.CreateObject(std::move(name), &parent);
    auto& rect = o.AddComponent<rt::RectTransform>();
    rect.sizeDelta = size;
    rect.anchoredPosition = offset;
    return rect;
  }
  rt::Button& ButtonWithImage(rt::RectTransform& rect) {
    rect.object().AddComponent<rt::Image>();
    return rect.object().AddComponent<rt::Button>();
  }

  void Frame() { runtime.Step(1.0 / 60.0); }
  // Pointer positions are pixels from the bottom left, y up.
  void Press(glm::vec2 at) {
    script->MoveTo(at);
    script->PressButton(0);
    Frame();
  }
  void Release() {
    script->ReleaseButton(0);
    Frame();
  }
  void Click(glm::vec2 at) {
    Press(at);
    Release();
  }

  rt::TestRuntime runtime;
  rt::ScriptedInput* script = nullptr;
  rt::UiService* ui = nullptr;
  rt::Object* canvasObject = nullptr;
  rt::Canvas* canvas = nullptr;
};
