# SPDX-License-Identifier: MIT
# The note in which tools/install.sh lists the folders an install into PREFIX under DESTDIR made,
# and tools/uninstall.sh finds them: one file in the build folder for each place installed to.
# Usage (sourced): install_record BUILD PREFIX DESTDIR
install_record() {
    key=$(printf '%s\n%s\n' "$3" "$2" | cksum)
    echo "$1/install-folders-${key%% *}.txt"
}
