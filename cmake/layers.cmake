# SPDX-License-Identifier: MIT
# One static library per layer of src/. A layer's headers are reachable only through an include
# folder of its own, which holds nothing but a link to that layer's directory: a library sees the
# headers of its own layer and of the layers it links, so an include against the direction of the
# layers names a header the compiler cannot find, and the build fails.

# Sets `out` to the include folder of the folder src/`layer`, made on first use.
function(kofferix_include_root layer out)
    set(include_root ${PROJECT_BINARY_DIR}/layers/${layer})
    file(MAKE_DIRECTORY ${include_root})
    if(NOT EXISTS ${include_root}/${layer})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${layer} ${include_root}/${layer} SYMBOLIC)
    endif()
    set(${out} ${include_root} PARENT_SCOPE)
endfunction()

function(kofferix_layer layer)
    cmake_parse_arguments(PARSE_ARGV 1 LAYER "" "" "SOURCES;LINKS")
    kofferix_include_root(${layer} include_root)
    add_library(kofferix_${layer} STATIC ${LAYER_SOURCES})
    target_include_directories(kofferix_${layer} PUBLIC ${include_root})
    target_link_libraries(kofferix_${layer} PUBLIC ${LAYER_LINKS})
    kofferix_warnings(kofferix_${layer})
endfunction()
