# Compiler flags of the project's own targets, carried by one interface
# library so that nothing is set for the whole directory tree.
add_library(tarnwell_build_flags INTERFACE)
target_compile_options(tarnwell_build_flags INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # GCC 12 reports std::string appends inlined at -O2 as overlapping copies
  # (a known false positive of that release).
  target_compile_options(tarnwell_build_flags INTERFACE -Wno-restrict)
endif()
if(TARNWELL_WERROR)
  target_compile_options(tarnwell_build_flags INTERFACE -Werror)
endif()
# The hardening Debian builds its packages with: checked string and memory
# calls where the optimiser can see the sizes, and a read-only relocation table.
target_compile_definitions(tarnwell_build_flags INTERFACE $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
target_link_options(tarnwell_build_flags INTERFACE LINKER:-z,relro,-z,now)
if(TARNWELL_SANITIZE)
  target_compile_options(tarnwell_build_flags INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(tarnwell_build_flags INTERFACE -fsanitize=address,undefined)
endif()
if(TARNWELL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TARNWELL_FUZZ needs clang")
  endif()
  # Coverage for libFuzzer in every library; the fuzz targets add the driver.
  target_compile_options(tarnwell_build_flags INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined)
  target_link_options(tarnwell_build_flags INTERFACE -fsanitize=address,undefined)
endif()

# tarnwell_add_library(NAME FOLDER [EXCLUDE file...]): a static library of
# every .cpp in src/FOLDER but the excluded ones (entry points). Its only
# public include directory holds one link, FOLDER, to src/FOLDER: headers are
# named "FOLDER/name.h", and a folder's headers are found only by the
# libraries that link it.
function(tarnwell_add_library name folder)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/src/${folder}/${excluded})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PRIVATE tarnwell_build_flags)
  set(root ${CMAKE_BINARY_DIR}/include/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  target_include_directories(${name} PUBLIC ${root})
endfunction()
