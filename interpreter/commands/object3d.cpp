// The 3D object commands: add3d, sub3d, mul3d, div3d, color3d (col3d),
// opacity3d, rotate3d, reverse3d, split3d and check3d on objects stored as
// Kovo3d images, and the generators isoline3d and isosurface3d (marching
// squares and marching cubes over an image or a formula), streamline3d (a
// traced vector field) and sphere3d (a subdivided icosahedron).
#include "interpreter/commands/object3d.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "expr/math_parser.h"
#include "interpreter/commands/arith.h"
#include "interpreter/loop_internal.h"

namespace vamo_lang {

// ---- Collected meshes ----

namespace mesh3d {

Kovo<float> vertex_list::joined() const {
  const unsigned int n = size();
  Kovo<float> res;
  if (!n) return res;
  res.assign(n, 3, 1, 1);
  for (unsigned int v = 0; v < n; ++v)
    for (unsigned int c = 0; c < 3; ++c) res(v, c) = xyz[3 * (std::size_t)v + c];
  return res;
}

KovoList<unsigned int> primitive_list::to_list() const {
  const unsigned int n = size();
  KovoList<unsigned int> res(n);
  for (unsigned int k = 0; k < n; ++k) res[k].assign(indices.data() + (std::size_t)k * arity, 1, arity, 1, 1);
  return res;
}

namespace {

inline void poll(const std::atomic<bool> *abort_flag) {
  if (abort_flag && abort_flag->load(std::memory_order_relaxed)) throw kovo_library::KovoAbortException();
}

// Node coordinates of an axis, accumulated by repeated addition.
std::vector<float> node_coordinates(const grid_axis &axis) {
  std::vector<float> res(axis.n ? axis.n : 1);
  float v = axis.origin;
  for (float &r : res) {
    r = v;
    v += axis.step;
  }
  return res;
}

// Segments of each marching-squares configuration, pairs of edges (0
// bottom, 1 right, 2 top, 3 left), ended by -1.
const signed char square_segments[16][5] = {
  { -1 },         { 0, 3, -1 },   { 0, 1, -1 },        { 1, 3, -1 }, { 1, 2, -1 }, { 0, 1, 2, 3, -1 },
  { 0, 2, -1 },   { 2, 3, -1 },   { 2, 3, -1 },        { 0, 2, -1 }, { 0, 3, 1, 2, -1 },
  { 1, 2, -1 },   { 1, 3, -1 },   { 0, 1, -1 },        { 0, 3, -1 }, { -1 },
};

} // namespace

// Marching squares. sample(x, y, X, Y) gives the value at node (x, y) of
// coordinates (X, Y); nodes are sampled row after row, the next row's first
// node before its cells, each cell sampling the next row's node at its right.
template<typename S>
void march_squares(const grid_axis &ax, const grid_axis &ay, float v, S &sample, vertex_list &vertices,
                   primitive_list &segments, const std::atomic<bool> *abort_flag) {
  const unsigned int nx = ax.n ? ax.n : 1, rows = ay.n ? ay.n - 1 : 0;
  const std::vector<float> X = node_coordinates({ nx, ax.origin, ax.step });
  const float dx = ax.step, dy = ay.step;
  std::vector<float> cur(nx), next(nx);
  std::vector<int> icur(2 * (std::size_t)nx, -1), inext(2 * (std::size_t)nx, -1);
  isoline3d_add_vertex add_vertex{ vertices };
  isoline3d_add_segment add_segment{ segments };
  unsigned int count = vertices.size();
  float Y = ay.origin;
  for (unsigned int x = 0; x < nx; ++x) cur[x] = sample(x, 0U, X[x], Y);
  for (unsigned int y = 0; y < rows; ++y) {
    poll(abort_flag);
    const float Yn = Y + dy;
    std::fill(inext.begin(), inext.end(), -1);
    next[0] = sample(0U, y + 1, X[0], Yn);
    for (unsigned int x = 0; x + 1 < nx; ++x) {
      next[x + 1] = sample(x + 1, y + 1, X[x + 1], Yn);
      const float q00 = cur[x], q10 = cur[x + 1], q11 = next[x + 1], q01 = next[x];
      const unsigned int conf = (q00 < v ? 1U : 0U) | (q10 < v ? 2U : 0U) | (q11 < v ? 4U : 0U) | (q01 < v ? 8U : 0U);
      if (!conf || conf == 15) continue;
      const float Xc = X[x];
      int *const slot[4] = { &icur[x], &icur[nx + x + 1], &inext[x], &icur[nx + x] };
      const bool crossed[4] = { ((conf ^ (conf >> 1)) & 1) != 0, (((conf >> 1) ^ (conf >> 2)) & 1) != 0,
                                (((conf >> 3) ^ (conf >> 2)) & 1) != 0, ((conf ^ (conf >> 3)) & 1) != 0 };
      for (unsigned int e = 0; e < 4; ++e) {
        if (!crossed[e] || *slot[e] >= 0) continue;
        switch (e) {
        case 0: add_vertex(Xc + dx * (v - q00) / (q10 - q00), Y); break;
        case 1: add_vertex(Xc + dx, Y + dy * (v - q10) / (q11 - q10)); break;
        case 2: add_vertex(Xc + dx * (v - q01) / (q11 - q01), Y + dy); break;
        default: add_vertex(Xc, Y + dy * (v - q00) / (q01 - q00)); break;
        }
        *slot[e] = (int)count++;
      }
      for (const signed char *s = square_segments[conf]; *s >= 0; s += 2)
        add_segment((unsigned int)*slot[s[0]], (unsigned int)*slot[s[1]]);
    }
    cur.swap(next);
    icur.swap(inext);
    Y = Yn;
  }
}

// Marching cubes. sample(x, y, z, X, Y, Z) gives the value at node (x, y, z);
// the first slice is sampled row by row, then for each cell slice the next
// slice's first row, and for each cell row the next slice's first node of
// the following row, each cell sampling the next slice's node at (x+1, y+1).
template<typename S>
void march_cubes(const grid_axis &ax, const grid_axis &ay, const grid_axis &az, float v, S &sample,
                 vertex_list &vertices, primitive_list &triangles, const std::atomic<bool> *abort_flag) {
  const unsigned int nx = ax.n ? ax.n : 1, ny = ay.n ? ay.n : 1, slices = az.n ? az.n - 1 : 0;
  const std::vector<float> X = node_coordinates({ nx, ax.origin, ax.step }),
                           Y = node_coordinates({ ny, ay.origin, ay.step });
  const float dx = ax.step, dy = ay.step, dz = az.step;
  const std::size_t plane = (std::size_t)nx * ny;
  std::vector<float> cur(plane), next(plane);
  std::vector<int> icur(3 * plane, -1), inext(3 * plane, -1);
  const std::uint16_t *const edge_table = kovo::d3::marching_cubes_edges();
  const std::int8_t(*const triangle_table)[16] = kovo::d3::marching_cubes_triangles();
  isosurface3d_add_vertex add_vertex{ vertices };
  isosurface3d_add_triangle add_triangle{ triangles };
  unsigned int count = vertices.size();
  float Z = az.origin;
  for (unsigned int y = 0; y < ny; ++y)
    for (unsigned int x = 0; x < nx; ++x) cur[y * nx + x] = sample(x, y, 0U, X[x], Y[y], Z);
  for (unsigned int z = 0; z < slices; ++z) {
    poll(abort_flag);
    const float Zn = Z + dz;
    std::fill(inext.begin(), inext.end(), -1);
    for (unsigned int x = 0; x < nx; ++x) next[x] = sample(x, 0U, z + 1, X[x], Y[0], Zn);
    for (unsigned int y = 0; y + 1 < ny; ++y) {
      const std::size_t row = (std::size_t)y * nx, row1 = row + nx;
      next[row1] = sample(0U, y + 1, z + 1, X[0], Y[y + 1], Zn);
      for (unsigned int x = 0; x + 1 < nx; ++x) {
        next[row1 + x + 1] = sample(x + 1, y + 1, z + 1, X[x + 1], Y[y + 1], Zn);
        const float c[8] = { cur[row + x],  cur[row + x + 1],  cur[row1 + x + 1],  cur[row1 + x],
                             next[row + x], next[row + x + 1], next[row1 + x + 1], next[row1 + x] };
        unsigned int conf = 0;
        for (unsigned int k = 0; k < 8; ++k) conf |= (c[k] < v ? 1U : 0U) << k;
        if (!conf || conf == 255) continue;
        int *const slot[12] = {
          &icur[row + x],  &icur[plane + row + x + 1],  &icur[row1 + x],  &icur[plane + row + x],
          &inext[row + x], &inext[plane + row + x + 1], &inext[row1 + x], &inext[plane + row + x],
          &icur[2 * plane + row + x], &icur[2 * plane + row + x + 1], &icur[2 * plane + row1 + x + 1],
          &icur[2 * plane + row1 + x],
        };
        const float Xc = X[x], Yc = Y[y];
        const unsigned int edges = edge_table[conf];
        for (unsigned int e = 0; e < 12; ++e) {
          if (!(edges & (1U << e)) || *slot[e] >= 0) continue;
          switch (e) {
          case 0: add_vertex(Xc + dx * (v - c[0]) / (c[1] - c[0]), Yc, Z); break;
          case 1: add_vertex(Xc + dx, Yc + dy * (v - c[1]) / (c[2] - c[1]), Z); break;
          case 2: add_vertex(Xc + dx * (v - c[3]) / (c[2] - c[3]), Yc + dy, Z); break;
          case 3: add_vertex(Xc, Yc + dy * (v - c[0]) / (c[3] - c[0]), Z); break;
          case 4: add_vertex(Xc + dx * (v - c[4]) / (c[5] - c[4]), Yc, Z + dz); break;
          case 5: add_vertex(Xc + dx, Yc + dy * (v - c[5]) / (c[6] - c[5]), Z + dz); break;
          case 6: add_vertex(Xc + dx * (v - c[7]) / (c[6] - c[7]), Yc + dy, Z + dz); break;
          case 7: add_vertex(Xc, Yc + dy * (v - c[4]) / (c[7] - c[4]), Z + dz); break;
          case 8: add_vertex(Xc, Yc, Z + dz * (v - c[0]) / (c[4] - c[0])); break;
          case 9: add_vertex(Xc + dx, Yc, Z + dz * (v - c[1]) / (c[5] - c[1])); break;
          case 10: add_vertex(Xc + dx, Yc + dy, Z + dz * (v - c[2]) / (c[6] - c[2])); break;
          default: add_vertex(Xc, Yc + dy, Z + dz * (v - c[3]) / (c[7] - c[3])); break;
          }
          *slot[e] = (int)count++;
        }
        for (const std::int8_t *t = triangle_table[conf]; *t >= 0; t += 3)
          add_triangle((unsigned int)*slot[t[0]], (unsigned int)*slot[t[2]], (unsigned int)*slot[t[1]]);
      }
    }
    cur.swap(next);
    icur.swap(inext);
    Z = Zn;
  }
}

namespace {

// The pixels of an image's first channel as grid nodes.
struct image_nodes {
  const Kovo<float> &img;
  float operator()(unsigned int x, unsigned int y, float, float) const { return img(x, y); }
  float operator()(unsigned int x, unsigned int y, unsigned int z, float, float, float) const {
    return img(x, y, z);
  }
};

} // namespace

void isolines_of_image(const Kovo<float> &img, float isovalue, vertex_list &vertices, primitive_list &segments,
                       const std::atomic<bool> *abort_flag) {
  image_nodes nodes{ img };
  march_squares(grid_axis{ img.width, 0, 1 }, grid_axis{ img.height, 0, 1 }, isovalue, nodes, vertices, segments,
                abort_flag);
}

void isosurface_of_image(const Kovo<float> &img, float isovalue, vertex_list &vertices, primitive_list &triangles,
                         const std::atomic<bool> *abort_flag) {
  image_nodes nodes{ img };
  march_cubes(grid_axis{ img.width, 0, 1 }, grid_axis{ img.height, 0, 1 }, grid_axis{ img.depth, 0, 1 }, isovalue,
              nodes, vertices, triangles, abort_flag);
}

// ---- The subdivided icosahedron ----

void unit_sphere(unsigned int recursions, vertex_list &vertices, primitive_list &triangles,
                 const std::atomic<bool> *abort_flag) {
  const float a = (float)0.5257311082596874, b = (float)0.8506508107373089;
  vertices.xyz = { b, a, 0,  -b, a, 0,  -b, -a, 0,  b, -a, 0,  a, 0, b,  a, 0, -b,
                   -a, 0, -b,  -a, 0, b,  0, b, a,  0, -b, a,  0, -b, -a,  0, b, -a };
  triangles.arity = 3;
  triangles.indices = { 4, 8, 7,  4, 7, 9,  5, 6, 11,  5, 10, 6,  0, 4, 3,  0, 3, 5,  2, 7, 1,
                        2, 1, 6,  8, 0, 11,  8, 11, 1,  9, 10, 3,  9, 2, 10,  8, 4, 0,  11, 0, 5,
                        4, 9, 3,  5, 3, 10,  7, 8, 1,  6, 1, 11,  7, 2, 9,  6, 10, 2 };
  // A midpoint is shared by the two triangles of its edge: it is found by
  // the edge rather than by searching the vertices near it.
  std::unordered_map<std::uint64_t, unsigned int> midpoints;
  for (unsigned int r = 0; r < recursions; ++r) {
    poll(abort_flag);
    const std::vector<unsigned int> old = std::move(triangles.indices);
    triangles.indices.clear();
    triangles.indices.reserve(old.size() * 4);
    midpoints.clear();
    midpoints.reserve(old.size());
    auto midpoint = [&](unsigned int i, unsigned int j) {
      const std::uint64_t key = i < j ? ((std::uint64_t)i << 32) | j : ((std::uint64_t)j << 32) | i;
      const auto found = midpoints.emplace(key, vertices.size());
      if (found.second) {
        const float *const p = &vertices.xyz[3 * (std::size_t)i], *const q = &vertices.xyz[3 * (std::size_t)j];
        const float mx = (p[0] + q[0]) / 2, my = (p[1] + q[1]) / 2, mz = (p[2] + q[2]) / 2;
        const float n = std::sqrt(mx * mx + my * my + mz * mz);
        vertices.xyz.push_back(mx / n);
        vertices.xyz.push_back(my / n);
        vertices.xyz.push_back(mz / n);
      }
      return found.first->second;
    };
    for (std::size_t t = 0; t < old.size(); t += 3) {
      const unsigned int p0 = old[t], p1 = old[t + 1], p2 = old[t + 2];
      const unsigned int m01 = midpoint(p0, p1), m02 = midpoint(p0, p2), m12 = midpoint(p1, p2);
      triangles.indices.insert(triangles.indices.end(),
                               { p0, m01, m02, m01, p1, m12, m02, m12, p2, m02, m01, m12 });
    }
  }
}

} // namespace mesh3d

namespace {

using namespace pointwise_commands;
using kovo_library::KovoAbortException;
using kovo_library::KovoArgumentException;
using kovo_library::KovoInstanceException;
typedef Kovo<float>::kovo_math_parser math_parser;

// ---- Argument fields ----

// The comma-separated fields of a text ("" gives one empty field).
std::vector<std::string> split_fields(const std::string &text) {
  std::vector<std::string> res;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    res.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return res;
    start = comma + 1;
  }
}

// A field that is one number and nothing else; float or double as the form
// reads it.
template<typename N> bool read_number(const std::string &field, N &value) {
  char end = 0;
  return kovo::sscanf_locked(field.c_str(), sizeof(N) == sizeof(float) ? "%f%c" : "%lf%c", &value, &end) == 1;
}
// A field that is one unsigned number.
bool read_unsigned(const std::string &field, unsigned int &value) {
  char end = 0;
  return kovo::sscanf_locked(field.c_str(), "%u%c", &value, &end) == 1;
}
// A number, or a number followed by '%'.
template<typename N> bool read_number_or_percent(const std::string &field, N &value, bool &is_percent) {
  is_percent = false;
  if (read_number(field, value)) return true;
  char c1 = 0, c2 = 0;
  return (is_percent = kovo::sscanf_locked(field.c_str(), sizeof(N) == sizeof(float) ? "%f%c%c" : "%lf%c%c", &value,
                                           &c1, &c2) == 2 && c1 == '%');
}
// One to 'most' numbers; false for any other text.
bool read_numbers(const std::string &text, unsigned int most, float *values, unsigned int &count) {
  const std::vector<std::string> fields = split_fields(text);
  if (fields.size() > most) return false;
  for (std::size_t k = 0; k < fields.size(); ++k)
    if (!read_number(fields[k], values[k])) return false;
  count = (unsigned int)fields.size();
  return true;
}

// A formula argument: the text between the first two single quotes (1 to
// 4095 characters, control bytes turned back) and the fields after the
// comma that follows it.
bool read_formula(const std::string &argument, std::string &formula, std::vector<std::string> &fields) {
  if (argument.size() < 4 || argument[0] != '\'') return false;
  const std::size_t close = argument.find('\'', 1);
  if (close == std::string::npos || close == 1 || close > 4096 || close + 1 >= argument.size() ||
      argument[close + 1] != ',')
    return false;
  formula = argument.substr(1, close - 1);
  loop::restore_controls(formula);
  fields = split_fields(argument.substr(close + 2));
  return true;
}

const char *percent_mark(bool is_percent) { return is_percent ? "%" : ""; }

// Rounded size of a grid argument (above 0 before rounding).
float rounded_size(float v) { return std::floor(v + 0.5f); }

// ---- Messages and reports ----

// The selection of the command as written in reports, whether messages are
// on or not.
std::string selection_text(command_context &ctx) {
  Kovo<char> shown;
  vamo::format_selection(ctx.selection, ctx.names, 1, shown);
  return shown.data ? shown.data : "";
}

// The invalid-object report: raised when the image at 'index' fails the
// full check; returns when it passes (the caller then rethrows).
void report_invalid_object(command_context &ctx, unsigned int index) {
  char message[1024];
  if (ctx.images[index].validate_Kovo3d(true, message)) return;
  ctx.error("Command '%s': Invalid 3D object [%d], in selected image%s (%s).", ctx.name.c_str(), (int)index,
            selection_text(ctx).c_str(), message);
}

// Applies 'op' to each selected object in place, or to a copy appended with
// its copy name in '+' mode; a library error is reported as an invalid
// object when the image is one.
template<typename Op>
void edit_each_object(command_context &ctx, bool with_report, Op op) {
  ctx.interp.images_changed = true;
  const unsigned int n = selected_count(ctx);
  for (unsigned int k = 0; k < n; ++k) {
    const unsigned int index = ctx.selection[k];
    try {
      if (ctx.is_plus) {
        Kovo<float> copy(ctx.images[index], false);
        op(copy, index);
        append_result(ctx, copy, index);
      } else
        op(ctx.images[index], index);
    } catch (KovoException &) {
      if (with_report) report_invalid_object(ctx, index);
      throw;
    }
  }
}

// Places the object made for the selected image at 'index': in its place
// (the name stays), or appended with the copy name in '+' mode.
void place_object(command_context &ctx, unsigned int index, Kovo<float> &object) {
  if (ctx.is_plus) append_result(ctx, object, index);
  else object.move_to(ctx.images[index]);
}

// Appends an object made from nothing at the end of the list.
void append_named(command_context &ctx, Kovo<float> &object, const char *format, ...) KOVO_PRINTF(3, 4);
void append_named(command_context &ctx, Kovo<float> &object, const char *format, ...) {
  char name[256];
  va_list ap;
  va_start(ap, format);
  kovo::vsnprintf_locked(name, sizeof(name), format, ap);
  va_end(ap);
  object.move_to(ctx.images);
  loop::make_text(name).move_to(ctx.names);
}

const std::atomic<bool> *abort_flag() { return kovo::current_abort_flag(); }

