# SPDX-License-Identifier: MIT
# What is installed beside the programs, and the Debian package `make package` builds of it all.
# `make install` installs the component "program"; the package adds the files only a Debian package
# carries (component "debian").

# The manual and the package's changelog are installed compressed, as Debian asks (gzip -9n: no
# name or time stamp in the file, so that a rebuild gives the same bytes).
function(kofferix_gzip source output)
    add_custom_command(OUTPUT ${output}
        COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" sh ${source} ${output}
        DEPENDS ${source}
        COMMENT "Compressing ${source}"
        VERBATIM)
endfunction()
kofferix_gzip(${PROJECT_SOURCE_DIR}/docs/kofferix.1 ${PROJECT_BINARY_DIR}/kofferix.1.gz)
kofferix_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog.Debian ${PROJECT_BINARY_DIR}/changelog.Debian.gz)
add_custom_target(kofferix_documents ALL
    DEPENDS ${PROJECT_BINARY_DIR}/kofferix.1.gz ${PROJECT_BINARY_DIR}/changelog.Debian.gz)

# The licence in the machine-readable form of a Debian copyright file, made from LICENSE: its
# permission notice and disclaimer, each line indented, a blank line as " .". Debian names the
# licence Expat.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE kofferix_license)
string(FIND "${kofferix_license}" "Permission is hereby granted" kofferix_notice_begin)
string(SUBSTRING "${kofferix_license}" ${kofferix_notice_begin} -1 kofferix_notice)
string(STRIP "${kofferix_notice}" kofferix_notice)
string(REGEX REPLACE "\n\n" "\n.\n" kofferix_notice "${kofferix_notice}")
string(REGEX REPLACE "\n" "\n " kofferix_notice "${kofferix_notice}")
file(WRITE ${PROJECT_BINARY_DIR}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: kofferix
Upstream-Contact: ${KOFFERIX_MAINTAINER}

Files: *
Copyright: 2026 The KOFFERIX developers
License: Expat
 ${kofferix_notice}
")

install(FILES ${PROJECT_BINARY_DIR}/kofferix.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md ${PROJECT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES demo/KOFFERIX.DAT demo/tripcats.dat DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
# A commented settings file, to be copied to ~/.config/kofferix/.
install(FILES docs/kofferix.conf DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
# bash-completion loads a command's completion from this folder of each data folder it knows
# (XDG_DATA_DIRS: /usr/local/share and /usr/share unless set otherwise) the first time it is needed.
install(FILES packaging/kofferix.bash-completion DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
    RENAME kofferix)
install(FILES ${PROJECT_BINARY_DIR}/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian)

# `make package`: a Debian package of all the files above under /usr, its dependencies found by
# dpkg-shlibdeps, its programs stripped.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kofferix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGE_CONTACT "${KOFFERIX_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "trip packing-list program for the text terminal")
set(CPACK_PACKAGE_DESCRIPTION "KOFFERIX keeps a master list of things to pack and prints a two-column
check list for a trip of any number of days, with the quantity of every item
the trip needs. It runs full-screen in an 80 x 25 colour terminal and prints to
a printer, a file, a PDF file or the print server.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The PDF files and the print server's jobs are drawn in a monospaced font with every glyph of the
# printer's character set, found through fontconfig; DejaVu Sans Mono has them all.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-dejavu-core)
include(CPack)
