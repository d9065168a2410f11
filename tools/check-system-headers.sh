#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails when code under src/ outside src/platform/ includes anything but the C++ standard library:
# the operating system's headers (<unistd.h>, <sys/...>, <termios.h>, ...) belong to the
# platform layer alone, and to the print companion (src/print/), a program of its own that links
# its own libraries. The C library is reached through its C++ names (<cstdio>, <csignal>, ...),
# so a "<name.h>" include is reported too. A quoted include must name a file of the project.
set -euo pipefail
cd "$(dirname "$0")/.."

standard_headers=" algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat
charconv chrono cinttypes climits clocale cmath codecvt compare complex concepts condition_variable
coroutine csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype
deque exception execution expected filesystem format forward_list fstream functional future
initializer_list iomanip ios iosfwd iostream istream iterator latch limits list locale map memory
memory_resource mutex new numbers numeric optional ostream queue random ranges ratio regex
scoped_allocator semaphore set shared_mutex source_location span sstream stack stdexcept stop_token
streambuf string string_view syncstream system_error thread tuple type_traits typeindex typeinfo
unordered_map unordered_set utility valarray variant vector version "
standard_headers=${standard_headers//$'\n'/ }

status=0
while IFS= read -r file; do
    while IFS= read -r line; do
        number=${line%%:*}
        text=${line#*:}
        if [[ $text =~ \<([^>]+)\> ]]; then
            header=${BASH_REMATCH[1]}
            [[ $standard_headers == *" $header "* ]] && continue
        elif [[ $text =~ \"([^\"]+)\" ]]; then
            header=${BASH_REMATCH[1]}
            [[ -f src/$header || -f $(dirname "$file")/$header ]] && continue
        else
            continue
        fi
        echo "$file:$number: $header is not a C++ standard header; only src/platform/ and src/print/ include system headers" >&2
        status=1
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(find src \( -path src/platform -o -path src/print \) -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print | sort)
exit $status
