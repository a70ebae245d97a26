/*
 * Compiles and links shader sources into a program object that has a single owner. Build runs
 * Compile for each stage and then Link, with id 0 standing for failure all the way through, and
 * wraps only a linked program. Moving hands the id over and leaves 0 behind, so one object deletes
 * it. The Set overloads pass values straight to GL for whichever program is in use.
 */
#include "runtime/render/gl_program.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>
#include <utility>
#include <vector>

#include "runtime/log/log.h"

namespace rt {

namespace {

std::string InfoLog(GLuint object, bool isProgram) {
  GLint length = 0;
  isProgram ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length) : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // GL's length counts the closing zero. With no log it is 0, and the one zeroed char kept here
  // still makes a valid empty string.
  std::vector<char> text(static_cast<std::size_t>(std::max(length, 1)));
  isProgram ? glGetProgramInfoLog(object, length, nullptr, text.data())
            : glGetShaderInfoLog(object, length, nullptr, text.data());
  return text.data();
}

GLuint Compile(const std::string& program, GLenum stage, const char* source) {
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return shader;
  // The message has to be fetched while the shader object still exists, so logging comes before
  // the delete.
  Log::Error("shader \"{}\": the {} stage does not compile: {}", program,
             (stage == GL_VERTEX_SHADER ? "vertex" : "fragment"), InfoLog(shader, false));
  glDeleteShader(shader);
  return 0;
}

GLuint Link(const std::string& program, GLuint vertex, GLuint fragment) {
  const GLuint id = glCreateProgram();
  glAttachShader(id, vertex);
  glAttachShader(id, fragment);
  glLinkProgram(id);
  // GL keeps a deleted shader alive while it is attached to a program. Detaching lets Build's
  // glDeleteShader calls really free both stages, and the linked program does not need them.
  glDetachShader(id, vertex);
  glDetachShader(id, fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(id, GL_LINK_STATUS, &ok);
  if (ok) return id;
  Log::Error("shader \"{}\" does not link: {}", program, InfoLog(id, true));
  glDeleteProgram(id);
  return 0;
}

}  // namespace

std::optional<GlProgram> GlProgram::Build(std::string name, const char* vertexSource, const char* fragmentSource) {
  const GLuint vertex = Compile(name, GL_VERTEX_SHADER, vertexSource);
  // A failed stage gives 0 and skips the steps after it, so the log names only the first failure.
  const GLuint fragment = vertex ? Compile(name, GL_FRAGMENT_SHADER, fragmentSource) : 0;
  const GLuint id = fragment ? Link(name, vertex, fragment) : 0;
  // glDeleteShader ignores 0, so these two calls serve success and every failure alike.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  if (!id) return std::nullopt;
  return GlProgram(std::move(name), id);
}

GlProgram::GlProgram(GlProgram&& other) noexcept : name_(std::move(other.name_)), id_(std::exchange(other.id_, 0)) {}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
  if (this != &other) {
    // The program held so far is deleted before its id is overwritten, or it would leak. The
    // self-check above keeps a self-move from deleting the program it is meant to keep.
    if (id_) glDeleteProgram(id_);
    name_ = std::move(other.name_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

void GlProgram::Use() const { glUseProgram(id_); }

int GlProgram::Location(const char* uniform) const { return glGetUniformLocation(id_, uniform); }

void GlProgram::Set(int location, int value) const { glUniform1i(location, value); }
void GlProgram::Set(int location, float value) const { glUniform1f(location, value); }
void GlProgram::Set(int location, const glm::vec2& value) const { glUniform2fv(location, 1, glm::value_ptr(value)); }
void GlProgram::Set(int location, const glm::vec3& value) const { glUniform3fv(location, 1, glm::value_ptr(value)); }
void GlProgram::Set(int location, const glm::vec4& value) const { glUniform4fv(location, 1, glm::value_ptr(value)); }
// GL_FALSE means no transposing: glm stores matrices column by column, as GL expects.
void GlProgram::Set(int location, const glm::mat3& value) const {
  glUniformMatrix3fv(location, 1, GL_FALSE, glm::value_ptr(value));
}
void GlProgram::Set(int location, const glm::mat4& value) const {
  glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(value));
}

void GlProgram::Set(int location, const std::vector<glm::vec4>& values) const {
  // front() on an empty vector is undefined, so an empty array leaves the uniform as it was.
  if (values.empty()) return;
  glUniform4fv(location, static_cast<GLsizei>(values.size()), glm::value_ptr(values.front()));
}

}  // namespace rt
