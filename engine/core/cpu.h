#pragma once
// The vector widths this machine runs. The build targets the baseline of its processor family
// (SSE2 on x86-64); the pixel loops compile wider versions beside it and choose one at run time.
namespace engine::cpu {

enum class Width { Scalar, Sse2, Avx2 };

// Whether this machine and this build run loops of `width` (Scalar always).
bool Runs(Width width);
// The widest of them.
Width Widest();
// "scalar", "sse2", "avx2": for benchmarks and the log.
const char* NameOf(Width width);

}  // namespace engine::cpu
