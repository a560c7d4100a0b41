// The boundary rules: what an operation reads outside the image. The codes
// are the numbers scripts and expressions give for them, the names the
// words the logs use.
#ifndef KOVO_CORE_BOUNDARY_H
#define KOVO_CORE_BOUNDARY_H

namespace kovo_library {
namespace kovo {

  enum class boundary : unsigned int {
    dirichlet = 0,  // zero outside
    neumann = 1,    // the nearest edge value
    periodic = 2,   // the image repeated
    mirror = 3,     // the image repeated, every other copy mirrored
  };

  // The number of rules (codes 0 to boundary_count - 1).
  constexpr unsigned int boundary_count = 4;

  // The code of a rule.
  constexpr unsigned int boundary_code(boundary rule) { return static_cast<unsigned int>(rule); }

  // The rule of an expression's code, which the evaluator does not check: a
  // code past the four rules passes through, and each operation says what
  // it does with one (most read zeros outside).
  constexpr boundary boundary_of_code(unsigned int code) { return static_cast<boundary>(code); }

  // The name of a rule ("dirichlet", "neumann", "periodic", "mirror").
  inline const char *boundary_name(boundary rule) {
    static const char *const names[boundary_count] = { "dirichlet", "neumann", "periodic", "mirror" };
    return boundary_code(rule) < boundary_count ? names[boundary_code(rule)] : "dirichlet";
  }

} // namespace kovo
} // namespace kovo_library

#endif
