// SPDX-License-Identifier: MIT
// What an exception that nothing catches does: the program ends at once, as by abort(). The C++
// runtime's own handler would first name the exception, and brings a symbol demangler of 50 KB into
// the program for that; main() catches every exception the program throws, so none comes this far.
#include <cstdlib>

namespace __gnu_cxx {

// NOLINTNEXTLINE(bugprone-reserved-identifier): the runtime's own name, replaced on purpose
[[noreturn]] void __verbose_terminate_handler() {
    std::abort();
}

}  // namespace __gnu_cxx
