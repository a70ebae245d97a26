// Mesh files, and the block meshes the game ships: what a good file gives, and that a bad one gives no
// mesh and says why.
#include "runtime/render/mesh_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "core/voxel.h"
#include "runtime/scene/asset_store.h"
#include "support/game_test.h"

namespace {

using rt::ParseMeshFile;

// Adds nothing of its own: `runtime`, `Errors()` and `Logged()` come from GameTest, and the class
// gives these tests their suite name.
class MeshFileTest : public GameTest {};

TEST_F(MeshFileTest, ReadsVerticesTheirCoordinatesAndFaces) {
  // The last face mixes the three ways to write a corner: vertex alone, vertex/coordinate and
  // vertex/coordinate/normal. Wherever a coordinate number is given it equals the vertex number.
  // One line ends in \r\n, which must not spoil its last number.
  const std::string text =
      "# a quad and a triangle\n"
      "o ignored\n"
      "v -0.5 -0.5 0\nv 0.5 -0.5 0\r\nv 0.5 0.5 0\nv -0.5 0.5 0\n"
      "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
      "vn 0 0 1\n"
      "f 4 3 2 1\n"
      "f 1/1 2/2/1 3\n";
  const auto mesh = ParseMeshFile(text, "quad.obj");
  ASSERT_NE(mesh, nullptr);
  // The two faces have seven corners between them but share the four vertices, so no vertex is
  // duplicated per face.
  EXPECT_EQ(mesh->VertexCount(), 4u);
  EXPECT_EQ(mesh->uv()[2], glm::vec2(1, 1));
  // The quad 4 3 2 1 is the triangles 4 3 2 and 4 2 1, numbered from 0.
  EXPECT_EQ(mesh->GetTriangles(0), (std::vector<std::uint32_t>{3, 2, 1, 3, 1, 0, 0, 1, 2}));
  // The comment, `o` and `vn` lines must be passed over without a log entry.
  EXPECT_EQ(Errors(), 0);
}

struct BadFile {
  const char* name;
  const char* text;
  // It is joined directly to the file name, so it starts with its own colon or space; the test
  // adds the full stop after it.
  const char* reason;  // the end of the log line
};

class BadMeshFiles : public GameTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadMeshFiles, GiveNoMeshAndSayWhy) {
  EXPECT_EQ(ParseMeshFile(GetParam().text, "bad.obj"), nullptr);
  // One log line per file, even with several faults: "v 0 0" is short of a number and the file has
  // no faces either, yet only the first is reported.
  EXPECT_EQ(Errors(), 1);
  EXPECT_TRUE(Logged(rt::LogLevel::Error,
                     std::string("The mesh file bad.obj") + GetParam().reason + ". What uses it is not drawn."));
}

constexpr const char* kTriangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";

INSTANTIATE_TEST_SUITE_P(
    Faults, BadMeshFiles,
    ::testing::Values(BadFile{"MissingCoordinate", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nf 1 2 3\n",
                              ": it has 2 texture coordinates for 3 vertices"},
                      BadFile{"IndexPastTheEnd", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\nf 1 2 4\n",
                              ": vertex number 4 is not between 1 and 3"},
                      BadFile{"IndexZero", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\nf 0 1 2\n",
                              ": vertex number 0 is not between 1 and 3"},
                      BadFile{"ForeignCoordinate", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\nf 1/2 2/2 3/3\n",
                              " line 7: \"1/2\" is not a vertex number with its own texture coordinate"},
                      BadFile{"NotANumber", "v 0 0 0\nv 1 x 0\n", " line 2: \"x\" is not a finite number"},
                      BadFile{"ShortVertex", "v 0 0\n", " line 1: \"v\" needs 3 numbers"},
                      BadFile{"Pentagon", "f 1 2 3 4 5\n", " line 1: a face needs 3 or 4 corners"},
                      BadFile{"UnknownKeyword", "l 1 2\n", " line 1: unknown keyword \"l\""},
                      BadFile{"NoFaces", "v 0 0 0\nvt 0 0\n", ": it holds no faces"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeshFileTest, AMissingFileGivesNoMeshAndAGoodOneIsReadOnce) {
  EXPECT_EQ(rt::LoadMeshFile(runtime.assets(), "meshes/no_such_mesh.obj"), nullptr);
  // Counted before the good file is loaded, so the one error belongs to the missing file.
  EXPECT_EQ(Errors(), 1);
  const auto first = rt::LoadMeshFile(runtime.assets(), "meshes/cross_red_flower.obj");
  ASSERT_NE(first, nullptr);
  // Compares pointers, not contents: the second load must hand back the very same mesh.
  EXPECT_EQ(rt::LoadMeshFile(runtime.assets(), "meshes/cross_red_flower.obj"), first);
}

TEST_F(MeshFileTest, EveryShippedMeshFileIsGood) {
  int files = 0;
  // Walks the folder instead of a list of names, so a newly added mesh is checked without editing
  // this test.
  for (const auto& entry : std::filesystem::directory_iterator(runtime.assets().PathOf("meshes"))) {
    SCOPED_TRACE(entry.path().filename().string());
    const auto mesh = rt::LoadMeshFile(runtime.assets(), "meshes/" + entry.path().filename().string());
    ASSERT_NE(mesh, nullptr);
    // Inside the voxel, so a block never draws into its neighbours.
    for (const glm::vec3& v : mesh->vertices())
      for (int axis = 0; axis < 3; ++axis) EXPECT_LE(std::abs(v[axis]), 0.5f);
    ++files;
  }
  // With an empty folder the loop would check nothing and the test would still pass.
  EXPECT_GT(files, 0);
  EXPECT_EQ(Errors(), 0);
}

}  // namespace
