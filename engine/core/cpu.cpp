#include "engine/core/cpu.h"

namespace engine::cpu {

bool Runs(Width width) {
  switch (width) {
    case Width::Scalar: return true;
#if defined(__SSE2__)
    case Width::Sse2: return true;
    // The compiler's check asks the processor, and whether the system keeps the wide registers.
    case Width::Avx2: {
      static const bool avx2 = __builtin_cpu_supports("avx2");
      return avx2;
    }
#else
    case Width::Sse2:
    case Width::Avx2: return false;
#endif
  }
  return false;
}

Width Widest() {
  if (Runs(Width::Avx2)) return Width::Avx2;
  if (Runs(Width::Sse2)) return Width::Sse2;
  return Width::Scalar;
}

const char* NameOf(Width width) {
  switch (width) {
    case Width::Scalar: return "scalar";
    case Width::Sse2: return "sse2";
    case Width::Avx2: return "avx2";
  }
  return "?";
}

}  // namespace engine::cpu
