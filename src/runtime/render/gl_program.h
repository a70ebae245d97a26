// A linked GL shader program with its uniform locations looked up once.
#pragma once

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <optional>
#include <string>
#include <vector>

namespace rt {

class GlProgram {
 public:
  // Logs the driver's compile or link messages and gives nothing when a stage fails.
  static std::optional<GlProgram> Build(std::string name, const char* vertexSource, const char* fragmentSource);
  GlProgram(GlProgram&& other) noexcept;
  GlProgram& operator=(GlProgram&& other) noexcept;
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;
  ~GlProgram();

  const std::string& name() const { return name_; }
  void Use() const;
  // -1 (which GL ignores) for a uniform the compiler removed or the source lacks. Look locations up once:
  // this asks the driver.
  int Location(const char* uniform) const;

  // The program must be in use.
  void Set(int location, int value) const;
  void Set(int location, float value) const;
  void Set(int location, const glm::vec2& value) const;
  void Set(int location, const glm::vec3& value) const;
  void Set(int location, const glm::vec4& value) const;
  void Set(int location, const glm::mat3& value) const;
  void Set(int location, const glm::mat4& value) const;
  // A uniform array, from its first element on.
  void Set(int location, const std::vector<glm::vec4>& values) const;

 private:
  GlProgram(std::string name, unsigned id) : name_(std::move(name)), id_(id) {}

  std::string name_;
  unsigned id_ = 0;
};

}  // namespace rt
