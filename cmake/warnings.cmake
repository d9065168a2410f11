# SPDX-License-Identifier: MIT
# One set of warnings for every target of the project; errors when KOFFERIX_WERROR is on.
function(kofferix_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wnon-virtual-dtor
        -Wold-style-cast -Woverloaded-virtual
        $<$<BOOL:${KOFFERIX_WERROR}>:-Werror>
        # GCC 12 reports impossible overlaps in inlined std::string concatenation at -O3.
        $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>)
endfunction()
