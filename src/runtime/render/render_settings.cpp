#include "runtime/render/render_settings.h"

#include "runtime/loop/per_runtime.h"

namespace rt {

namespace {
// A key into each runtime's state, taken once for the process like any other per-runtime static.
const std::size_t kSettingsKey = detail::NextStateKey();
}  // namespace

RenderSettings& RenderSettings::Current() { return Of(Runtime::Current()); }

RenderSettings& RenderSettings::Of(Runtime& runtime) { return runtime.StateSlot<RenderSettings>(kSettingsKey, {}); }

}  // namespace rt
