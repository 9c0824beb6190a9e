//===- fuzz/fuzz_input.h - Shared pieces of the parser fuzz targets -*- C++ -*-===//
//
// Each target runs every input under the Shift_JIS code page (lead bytes,
// trail bytes that look like ASCII) and under UTF-8 (no lead bytes), on a
// fresh writable copy that ends in NUL as the response buffer does. The input
// may hold NUL bytes of its own; those end the text for every search.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/system/code_page.h"

namespace brisko::fuzz {

template <typename Run>
void ForEachCodePage(const std::uint8_t* data, std::size_t size, Run run) {
  for (UINT codePage : {CP_SHIFT_JIS, CP_UTF8}) {
    brisko::platform::SetACPForTest(codePage);
    // Exactly the input and one NUL: any read past it is a heap overflow.
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    run(text.data());
  }
  brisko::platform::SetACPForTest(0);
}

// A broken invariant is a finding: abort so that libFuzzer keeps the input.
inline void Check(bool condition) {
  if (!condition) std::abort();
}

} // namespace brisko::fuzz
