// OFF files: the exact text the writer prints, and the reader's handling of
// comments, header case, split faces, colours and broken files.
#include <string>

#include "tests/d3/d3_test_util.h"

namespace off_test {

using namespace d3_test;
using kovo_library::KovoException;
using kovo_library::KovoIOException;

namespace {

std::vector<unsigned int> entries(const Kovo<unsigned int> &p) {
  return std::vector<unsigned int>(p.data, p.data + p.size());
}

// What one reading gave. An empty error means that load_off threw nothing, so tests check it
// before they look at the lists.
struct loaded {
  Kovo<float> vertices;
  KovoList<unsigned int> primitives;
  KovoList<float> colors;
  std::string error;
};

// Writes the text to a temporary file and reads it back through load_off. An exception is turned
// into text, so that a test can show the reader's message when a reading fails unexpectedly.
loaded load(const std::string &text) {
  temp_file file(text);
  loaded res;
  try {
    res.vertices.load_off(res.primitives, res.colors, file.path.c_str());
  } catch (KovoException &e) {
    res.error = e.what();
  }
  return res;
}

TEST(OffWrite, GoldenText) {
  const Kovo<float> vertices = vertex_image({ 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0.5f });
  KovoList<unsigned int> primitives;
  // One primitive of each size in turn: triangle, segment, point, textured triangle with nine
  // entries, quadrangle and sphere with five.
  for (const std::vector<unsigned int> &p : std::vector<std::vector<unsigned int>>{
         { 0, 1, 2 }, { 0, 1 }, { 2 }, { 0, 1, 2, 1, 0, 0, 0, 0, 0 }, { 0, 1, 3, 2 }, { 0, 3, 1, 0, 0 } })
    primitives.insert(uints(p));
  KovoList<float> colors;
  // Colours are divided by 255 when written, so 127.5 prints as 0.500000. Missing channels repeat
  // the last one given: 255 alone becomes three times 1, and 51, 102 becomes 0.2, 0.4, 0.4.
  colors.insert(column({ 255, 0, 127.5f }));
  colors.insert(column({ 255 }));
  colors.insert(column({ 51, 102 }));
  // A texture is written as a single colour. Here it is the value at x = 1, 255 / 255 = 1; the 10
  // at x = 0 would have printed 0.039216.
  Kovo<float> texture(2, 1, 1, 1);  // one channel: g = b = r
  texture[0] = 10;
  texture[1] = 255;
  colors.insert(texture);
  temp_file file;
  vertices.save_off(primitives, colors, file.path.c_str());
  // The third number of the header is 18, three times the 6 primitives. Faces are written with the
  // order after the first index reversed, so 0, 1, 2 becomes 0 2 1. The last two primitives have
  // no entry in the colour list and are written black.
  EXPECT_EQ(file.read(), "OFF\n4 6 18\n"
                         "0.000000 0.000000 0.000000\n1.000000 0.000000 0.000000\n"
                         "0.000000 1.000000 0.000000\n1.000000 1.000000 0.500000\n"
                         "3 0 2 1 1.000000 0.000000 0.500000\n"
                         "2 0 1 1.000000 1.000000 1.000000\n"
                         "1 2 0.200000 0.400000 0.400000\n"
                         "3 0 2 1 1.000000 1.000000 1.000000\n"
                         "4 0 2 3 1 0.000000 0.000000 0.000000\n"
                         "2 0 3 0.000000 0.000000 0.000000\n");
  // Read back: the winding comes back, the sphere is a segment.
  const loaded back = load(file.read());
  ASSERT_EQ(back.error, "");
  EXPECT_EQ(values(back.vertices), values(vertices));
  ASSERT_EQ(back.primitives.size, 6U);
  EXPECT_EQ(entries(back.primitives[0]), (std::vector<unsigned int>{ 0, 1, 2 }));
  EXPECT_EQ(entries(back.primitives[4]), (std::vector<unsigned int>{ 0, 1, 3, 2 }));
  // The file holds only the sphere's two vertex indices, so its other three entries are gone after
  // reading.
  EXPECT_EQ(entries(back.primitives[5]), (std::vector<unsigned int>{ 0, 3 }));
  EXPECT_EQ(values(back.colors[0]), (std::vector<float>{ 255, 0, 127.5f }));
}

TEST(OffWrite, ChecksTheObjectFirst) {
  KovoList<unsigned int> primitives;
  primitives.insert(uints({ 0, 1, 5 }));
  temp_file file;
  try {
    vertex_image({ 0, 0, 0, 1, 1, 1 }).save_off(primitives, KovoList<float>(), file.path.c_str());
    FAIL() << "no exception";
  } catch (KovoException &e) {
    EXPECT_NE(std::string(e.what()).find("save_off(): Invalid specified 3D object, for file '" + file.path +
                                         "' (3D object (2,1) refers to invalid vertex indices (0,1,5) in triangle "
                                         "primitive [0])."),
              std::string::npos)
      << e.what();
  }
  // The object is checked before anything is written, so the refused call leaves no partial text
  // behind.
  EXPECT_EQ(file.read(), "");
  EXPECT_THROW(Kovo<float>().save_off(primitives, KovoList<float>(), file.path.c_str()), KovoException);
}

TEST(OffRead, CubeWithoutColours) {
  const loaded cube = load("OFF\n# a cube\n8 6 0\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n0 0 1\n1 0 1\n1 1 1\n0 1 1\n"
                           "4 0 1 2 3\n4 4 5 6 7\n4 0 1 5 4\n4 1 2 6 5\n4 2 3 7 6\n4 3 0 4 7\n");
  ASSERT_EQ(cube.error, "");
  EXPECT_EQ(cube.vertices.width, 8U);
  ASSERT_EQ(cube.primitives.size, 6U);
  // The reader keeps the first index and reverses the others, undoing what the writer does: 0 1 2
  // 3 in the file gives 0, 3, 2, 1.
  EXPECT_EQ(entries(cube.primitives[0]), (std::vector<unsigned int>{ 0, 3, 2, 1 }));
  for (unsigned int k = 0; k < 6; ++k) {
    ASSERT_EQ(cube.colors[k].height, 3U);
    // A face without a colour gets 0.7 in each channel, and 0.7 x 255 = 178.5. The comparison
    // allows for rounding because 0.7 has no exact float.
    for (unsigned int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(cube.colors[k][c], 178.5f);
  }
}

TEST(OffRead, FacesSplitAndColoured) {
  const std::string head = "coff\n5 2 0\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n0.5 2 0\n";
  const loaded faces = load(head + "3 0 1 2 1 0\n5 0 1 2\n 3 4 0 0 1\n");
  ASSERT_EQ(faces.error, "");
  // The file declares two faces, but a pentagon is split into a quadrangle and a triangle, so
  // three primitives come back.
  ASSERT_EQ(faces.primitives.size, 3U);
  EXPECT_EQ(entries(faces.primitives[0]), (std::vector<unsigned int>{ 0, 2, 1 }));
  // The line gives only two of the three channels, 1 and 0; the third falls back to 0.7.
  EXPECT_EQ(values(faces.colors[0]), (std::vector<float>{ 255, 0, 0.7f * 255 }));
  // The pentagon's indices continue on the next line; its colour is read
  // from the line of its last index.
  EXPECT_EQ(entries(faces.primitives[1]), (std::vector<unsigned int>{ 0, 3, 2, 1 }));
  EXPECT_EQ(entries(faces.primitives[2]), (std::vector<unsigned int>{ 0, 4, 3 }));
  EXPECT_EQ(values(faces.colors[1]), (std::vector<float>{ 0, 0, 255 }));
  // Both pieces of a split face carry the colour of the whole face.
  EXPECT_EQ(values(faces.colors[2]), values(faces.colors[1]));
  // Seven and eight vertices.
  const loaded big = load(std::string("OFF\n8 2 0\n") +
                          "0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n"
                          "7 0 1 2 3 4 5 6\n8 0 1 2 3 4 5 6 7\n");
  ASSERT_EQ(big.error, "");
  // The heptagon is cut into 0-1-3-4, 0-4-5-6 and the triangle 1-2-3, the octagon into three
  // quadrangles fanned around vertex 0. Each piece is listed in the reader's reversed order. The
  // vertices may all coincide because the split goes by position in the face, not by geometry.
  const std::vector<std::vector<unsigned int>> expected = { { 0, 4, 3, 1 }, { 0, 6, 5, 4 }, { 3, 2, 1 },
                                                            { 0, 3, 2, 1 }, { 0, 5, 4, 3 }, { 0, 7, 6, 5 } };
  ASSERT_EQ(big.primitives.size, expected.size());
  for (unsigned int k = 0; k < expected.size(); ++k) EXPECT_EQ(entries(big.primitives[k]), expected[k]);
}

TEST(OffRead, CommentEndsFacesAndBadFaceIsSkipped) {
  const loaded r = load("OFF\n3 4 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n9 1 2 3\n3 2 1 0\n# end\n3 0 1 2\n");
  ASSERT_EQ(r.error, "");
  // Of the four faces declared, the one with 9 indices is dropped, and the comment line ends the
  // faces before the last one is read. Fewer faces than declared is not an error.
  ASSERT_EQ(r.primitives.size, 2U);
  EXPECT_EQ(entries(r.primitives[1]), (std::vector<unsigned int>{ 2, 0, 1 }));
}

// Malformed files are refused with the reader's message, and the lists
// stay as they were. A face naming a vertex the file does not have is
// refused with the check that the writer makes.
TEST(OffRead, Errors) {
  const std::string invalid = "load_off(): Invalid specified 3D object, for file '";
  // The path of the temporary file is known only at run time, so each message is given as the text
  // before and after it. Vertices are counted from 1 and primitives from 0: with two of five
  // vertices read, the failure is at 3/5. The triangle 0 1 99999999 is reported as (0,99999999,1)
  // because its order is already reversed when the object is checked.
  struct {
    std::string text, before_path, after_path;
  } rows[] = {
    { "OF\n1 0 0\n0 0 0\n", "load_off(): OFF header not found in file '", "'." },
    { "OFF\nx 0 0\n", "load_off(): Invalid number of vertices or primitives specified in file '", "'." },
    { "OFF\n5 0 0\n0 0 0\n1 1 1\n", "load_off(): Failed to read vertex 3/5 in file '", "'." },
    { "OFF\n4000000000 1 0\n0 0 0\n", "load_off(): Failed to read vertex 2/4000000000 in file '", "'." },
    { "OFF\n2 0 0\n0 0 0\n1 1\n", "load_off(): Failed to read vertex 2/2 in file '", "'." },
    { "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 99999999\n", invalid,
      "' (3D object (3,1) refers to invalid vertex indices (0,99999999,1) in triangle primitive [0])." },
    { "OFF\n3 2 0\n0 0 0\n1 0 0\n0 1 0\n1 2\n2 0 3\n", invalid,
      "' (3D object (3,2) refers to invalid vertex indices (0,3) in segment primitive [1])." },
    { "OFF\n0 1 0\n1 0\n", invalid, "' (3D object (0,1) " },
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.text);
    KovoList<unsigned int> primitives;
    // The list starts with one entry, so that the size check at the end shows whether a failed
    // reading cleared it or added to it.
    primitives.insert(uints({ 1 }));
    KovoList<float> colors;
    temp_file file(r.text);
    Kovo<float> v;
    try {
      v.load_off(primitives, colors, file.path.c_str());
      // This does not leave the test as FAIL would, so the remaining rows still run.
      ADD_FAILURE() << "no exception";
    } catch (KovoIOException &e) {
      EXPECT_NE(std::string(e.what()).find(r.before_path + file.path + r.after_path), std::string::npos) << e.what();
    }
    EXPECT_EQ(primitives.size, 1U);
  }
}

} // namespace

} // namespace off_test
