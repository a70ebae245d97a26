// The second world's player settings. Nothing reads them: this world has no block placing or removal.
#pragma once

#include <cstdint>
#include <string_view>

#include "altworld/chunk.h"
#include "runtime/object/component_registry.h"
#include "runtime/object/object.h"

class PlayerIO : public rt::Component {
 public:
  static constexpr std::string_view kTypeName = "PlayerIO";
  static void Describe(rt::FieldTable<PlayerIO>& f) {
    f.Field("activeBlockType", &PlayerIO::activeBlockType)
        .Field("retAdd", &PlayerIO::retAdd)
        .Field("retDel", &PlayerIO::retDel)
        .Field("chunk", &PlayerIO::chunk);
  }

  std::uint8_t activeBlockType = 1;
  rt::Handle<rt::Object> retAdd;
  rt::Handle<rt::Object> retDel;
  rt::Handle<Chunk> chunk;

  void OnCreate() override { activeBlockType = 1; }
};
