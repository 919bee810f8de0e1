# One library per layer. Sources are picked up by directory so that adding a file
# needs no edit here; the dependency direction is what the link lines below allow.
set(LC_WARNINGS -Wall -Wextra -Wno-missing-field-initializers)

function(lc_glob out)
  set(files)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# A layer library from its folders; an empty layer still links (a stub unit).
function(lc_layer_library name)
  lc_glob(sources ${ARGN})
  if(NOT sources)
    set(stub ${CMAKE_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${stub} "// ${name} has no sources yet\n")
    set(sources ${stub})
  endif()
  add_library(${name} STATIC ${sources})
  target_compile_options(${name} PRIVATE ${LC_WARNINGS})
endfunction()
