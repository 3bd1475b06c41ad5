#pragma once

#include <cstddef>

namespace fuzzing {

/// Inputs larger than this are skipped: a short text (a number, a command line, a setting file)
/// is never this long, and the fuzzer spends its time on what can be read quickly.
constexpr size_t kMaxTextBytes = 64 * 1024;
/// Scene and template documents may be larger, so that the deep-nesting files scripts/fuzz
/// generates (200,000 nested children take 3 MB) are read whole. The fuzzer itself makes inputs
/// of at most -max_len bytes.
constexpr size_t kMaxDocumentBytes = 4 * 1024 * 1024;

} // namespace fuzzing
