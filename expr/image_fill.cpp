// Filling an image from one text: a single number, a list of values
// repeated over the buffer, or a math expression compiled once and
// evaluated at every point (Kovo<T>::fill_from_expression).
#include <cstring>
#include <string>

#include "expr/math_parser.h"
#include "expr/eval/mp_runs.h"
#include "library/kovo.h"

namespace kovo_library {
namespace {

// Sets the library's exception mode to 0 and restores it on every exit.
class quiet_exceptions {
public:
  quiet_exceptions() : saved(kovo::exception_mode()) { kovo::exception_mode(0, true); }
  ~quiet_exceptions() { restore(); }
  void restore() {
    if (active) { kovo::exception_mode(saved, true); active = false; }
  }
  quiet_exceptions(const quiet_exceptions &) = delete;
  quiet_exceptions &operator=(const quiet_exceptions &) = delete;

private:
  unsigned int saved;
  bool active = true;
};

inline bool is_prefix(char c) { return c == '*' || c == ':' || c == '<' || c == '>'; }

// Whether the output image of the parser is still the image of the given
// buffer and sizes: run() in the expression may run commands that remove
// or resize it (the parser then finds it again in its list, or an empty
// image when it is gone). Writes stop when it is not.
template<typename T>
bool same_target(const typename Kovo<T>::kovo_math_parser &mp, const T *buffer, unsigned int W,
                 unsigned int H, unsigned int D, unsigned int S) {
  const Kovo<T> &t = *mp.eval_output;
  return t.data == buffer && t.width == W && t.height == H && t.depth == D && t.spectrum == S;
}

// Evaluates a program that qualifies for runs (see kovo_mp_runs::prepare)
// over runs of each row and stores the values; false when it does not
// qualify. The rows are visited in the order of the points (backwards
// with '<'): a program may read another channel of the current pixel of
// the image being filled, which earlier rows have written. Inside a row
// no point reads another point of the row.
template<typename T>
bool evaluate_runs(typename Kovo<T>::kovo_math_parser &mp, bool backwards, kovo::abort_poll &poll) {
  typedef typename Kovo<T>::kovo_math_parser parser;
  kovo_mp_runs<T> runs;
  if (!runs.prepare(mp)) return false;
  const Kovo<T> &img = *mp.eval_output;
  const unsigned int W = img.width, H = img.height, D = img.depth, S = img.spectrum;
  const unsigned int run = kovo_mp_runs<T>::max_run;
  const std::size_t rows = (std::size_t)H * D * S;
  for (std::size_t k = 0; k < rows; ++k) {
    const std::size_t r = backwards ? rows - 1 - k : k;
    poll(W);
    const unsigned int y = (unsigned int)(r % H), z = (unsigned int)(r / H % D), c = (unsigned int)(r / H / D);
    double *const m = mp.mem.data;
    m[parser::slot_y] = y; m[parser::slot_z] = z; m[parser::slot_c] = c;
    T *const row = img.data + r * W;
    for (unsigned int x = 0; x < W; x += run) {
      const unsigned int n = W - x < run ? W - x : run;
      runs.evaluate(x, n, row + x);
    }
  }
  return true;
}

// Evaluates the compiled expression at every point of its output image
// (scalar result) or at every pixel (vector result), storing unless
// 'store' is false. The coordinate slots cannot be assigned by an
// expression: y, z and c are set once per row.
template<typename T>
void evaluate_points(typename Kovo<T>::kovo_math_parser &mp, bool store, bool backwards,
                     kovo::abort_poll &poll) {
  typedef typename Kovo<T>::kovo_math_parser parser;
  const Kovo<T> &img = *mp.eval_output;
  const unsigned int W = img.width, H = img.height, D = img.depth, S = img.spectrum;
  T *const buffer = img.data;
  unsigned int changes = mp.lists_changes;
  const auto evaluate = [&]() {
    mp.run(mp.main_code);
    if (mp.lists_changes != changes) {
      changes = mp.lists_changes;
      store = store && same_target(mp, buffer, W, H, D, S);
    }
  };
  if (!mp.result_size) {
    if (store && evaluate_runs<T>(mp, backwards, poll)) return;
    if (!backwards) {
      T *ptrd = buffer;
      for (unsigned int c = 0; c < S; ++c)
        for (unsigned int z = 0; z < D; ++z)
          for (unsigned int y = 0; y < H; ++y) {
            poll(W);
            double *const m = mp.mem.data;
            m[parser::slot_y] = y; m[parser::slot_z] = z; m[parser::slot_c] = c;
            for (unsigned int x = 0; x < W; ++x, ++ptrd) {
              mp.mem.data[parser::slot_x] = x;
              evaluate();
              if (store) *ptrd = (T)*mp.result_ptr;
            }
          }
    } else {
      T *ptrd = buffer + (std::size_t)W * H * D * S - 1;
      for (unsigned int c = S; c-- > 0;)
        for (unsigned int z = D; z-- > 0;)
          for (unsigned int y = H; y-- > 0;) {
            poll(W);
            double *const m = mp.mem.data;
            m[parser::slot_y] = y; m[parser::slot_z] = z; m[parser::slot_c] = c;
            for (unsigned int x = W; x-- > 0; --ptrd) {
              mp.mem.data[parser::slot_x] = x;
              evaluate();
              if (store) *ptrd = (T)*mp.result_ptr;
            }
          }
    }
    return;
  }

  // Vector result: one evaluation per pixel (c = 0), components into the
  // first min(result size, spectrum) channels.
  const unsigned int N0 = mp.result_size, N = N0 < S ? N0 : S;
  const std::size_t whd = (std::size_t)W * H * D;
  Kovo<double> result(N0, 1, 1, 1);
  auto pixel = [&](unsigned int x, unsigned int y, unsigned int z) {
    double *const m = mp.mem.data;
    m[parser::slot_x] = x; m[parser::slot_y] = y; m[parser::slot_z] = z; m[parser::slot_c] = 0;
    evaluate();
    if (!store) return;
    std::memcpy(result.data, mp.result_ptr + 1, N0 * sizeof(double));
    T *ptrd = buffer + x + (std::size_t)W * (y + (std::size_t)H * z);
    for (unsigned int k = 0; k < N; ++k, ptrd += whd) *ptrd = (T)result.data[k];
  };
  if (!backwards) {
    for (unsigned int z = 0; z < D; ++z)
      for (unsigned int y = 0; y < H; ++y) {
        poll(W);
        for (unsigned int x = 0; x < W; ++x) pixel(x, y, z);
      }
  } else {
    for (unsigned int z = D; z-- > 0;)
      for (unsigned int y = H; y-- > 0;) {
        poll(W);
        for (unsigned int x = W; x-- > 0;) pixel(x, y, z);
      }
  }
}

} // namespace

template<typename T>
Kovo<T> &Kovo<T>::fill_from_expression(const char *expression, unsigned int mode,
                                       const KovoList<T> *input_list, KovoList<T> *output_list,
                                       const char *caller_name, const Kovo<T> *source_image,
                                       bool is_repeated) {
  if (is_empty() || !expression || !*expression) return *this;
  if (!caller_name) caller_name = "fill";
  quiet_exceptions quiet;
  kovo::abort_poll poll(kovo::abort_poll::at_once);
  std::string formula_error;
  bool has_formula_error = false;
  // Whether this image, when it is an image of the output list, is still
  // where it was in that list.
  const KovoList<T> *const list = output_list;
  const Kovo<T> *const list_data = list ? list->data : nullptr;
  const bool is_listed = list && list->data && this >= list->data && this < list->data + list->size;
  const auto in_place = [&]() {
    return !is_listed || (list->data == list_data && this < list->data + list->size);
  };

  if (mode) {
    double value = 0;
    char sep = 0;
    const int count = kovo::sscanf_locked(expression, "%lf %c", &value, &sep);
    if (count == 1) {
      if (mode == 1) {
        if (value == 0) std::memset((void *)data, 0, size() * sizeof(T));  // -0 gives +0
        else fill((T)value);
      }
      return *this;
    }
    if (!(count == 2 && sep == ',')) {
      // Expression attempt.
      const char c0 = *expression;
      const char *const text = is_prefix(c0) ? expression + 1 : expression;
      try {
        Kovo<T> input = source_image ? Kovo<T>(*source_image, true) : Kovo<T>(*this, true);
        kovo_math_parser mp(text, caller_name, input, this, input_list, output_list, true);
        if (!source_image && c0 != ':' && c0 != '<' && c0 != '>' && mp.input_snapshot) {
          Kovo<T> snapshot(*mp.eval_output, false);
          input.swap(snapshot);  // the parser reads 'input' by reference
        }
        if (mp.begin_t_code.size) {
          mp.set_last_position();
          mp.run(mp.begin_t_code);
        }
        evaluate_points<T>(mp, mode != 2, c0 == '<', poll);
        mp.end_t();
        mp.end();
        quiet.restore();
        poll(0);
        return *this;
      } catch (KovoException &e) {
        // Commands run by the expression may have moved or removed this
        // image: then nothing is read from it any more.
        if (!in_place()) throw;
        formula_error = e.what();
        has_formula_error = true;
      }
    }
  }

  // Value list.
  const std::size_t n = size();
  const char *p = expression;
  std::size_t count = 0;
  char sep = 0;
  char item[256];
  while (*p && count < n) {
    sep = 0;
    item[0] = 0;
    const int read = kovo::sscanf_locked(p, "%255[ \n\t0-9.eEinfa+-]%c", item, &sep);
    double value = 0;
    if (read > 0 && kovo::sscanf_locked(item, "%lf", &value) == 1 && (sep == ',' || sep == ';' || !sep)) {
      data[count++] = (T)value;
      p += std::strlen(item) + (sep ? 1 : 0);
    } else break;
  }
  quiet.restore();
  if (count < n) {
    if (sep || *p) {
      if (has_formula_error) throw KovoArgumentException("%s", formula_error.c_str());
      kovo::throw_image<KovoArgumentException>(*this, "%s(): Invalid sequence of filling values '%s'.",
                                               caller_name, expression);
    }
    if (is_repeated) for (std::size_t k = count; k < n; ++k) data[k] = data[k - count];
  }
  poll(0);
  return *this;
}

#define KOVO_POINTWISE_INSTANTIATE_FILL(T) \
  template Kovo<T> &Kovo<T>::fill_from_expression(const char *, unsigned int, const KovoList<T> *, \
                                                  KovoList<T> *, const char *, const Kovo<T> *, bool);
KOVO_POINTWISE_INSTANTIATE_FILL(float)
KOVO_POINTWISE_INSTANTIATE_FILL(double)
#undef KOVO_POINTWISE_INSTANTIATE_FILL

} // namespace kovo_library
