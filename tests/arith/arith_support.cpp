// SPDX-License-Identifier: MIT
// The back ends of this build, for the arithmetic tests.
#include "arith_support.h"

#include "build_options.h"

namespace arith_test {

std::vector<const arith::backend*> all_backends() {
    std::vector<const arith::backend*> list{&arith::software_backend};
#if MERIDOLT_X87
    list.push_back(&arith::x87_backend);
#endif
    return list;
}

const arith::backend& default_backend() {
#if MERIDOLT_X87
    return arith::x87_backend;
#else
    return arith::software_backend;
#endif
}

}  // namespace arith_test
