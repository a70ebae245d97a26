#include "runtime/testing/temp_folder.h"

#include <stdlib.h>

#include <stdexcept>
#include <system_error>

namespace rt {

TempFolder::TempFolder() {
  std::error_code ec;
  std::string pattern = (std::filesystem::temp_directory_path(ec) / "voxaria-test-XXXXXX").string();
  // mkdtemp picks a name no other folder has and creates it in one step, so parallel runs never meet.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder " + pattern);
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace rt
