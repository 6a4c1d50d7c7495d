# tarnwell_layer(FOLDER [PUBLIC folder...] [PRIVATE folder...] [EXCLUDE file...])
# makes the library tarnwell_FOLDER of src/FOLDER (tarnwell_add_library) and
# links it to the libraries of the folders it may use: PUBLIC those whose
# types its own headers show, PRIVATE those only its sources use. A folder
# not named cannot be reached at all, so that an include across the
# structure fails to compile. The table of calls is the one record of who
# may use whom: the layout tests (tests/layout) are made from it.
function(tarnwell_layer folder)
  cmake_parse_arguments(ARG "" "" "PUBLIC;PRIVATE;EXCLUDE" ${ARGN})
  tarnwell_add_library(tarnwell_${folder} ${folder} EXCLUDE ${ARG_EXCLUDE})
  foreach(used IN LISTS ARG_PUBLIC)
    target_link_libraries(tarnwell_${folder} PUBLIC tarnwell_${used})
  endforeach()
  foreach(used IN LISTS ARG_PRIVATE)
    target_link_libraries(tarnwell_${folder} PRIVATE tarnwell_${used})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY TARNWELL_LAYERS ${folder})
  set_property(GLOBAL PROPERTY TARNWELL_LAYER_USES_${folder} ${ARG_PUBLIC} ${ARG_PRIVATE})
endfunction()
