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

# The include root a layer exports: a folder of links to the source folders
# that layer and the ones below it own, and nothing above. An include of a
# higher layer's header ("game/...", from the engine or the services) then
# fails to compile instead of quietly working.
function(lc_layer_include_root name)
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  file(MAKE_DIRECTORY ${root})
  foreach(folder ${ARGN})
    if(NOT EXISTS ${root}/${folder})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${name} PUBLIC ${root})
endfunction()

# What only tests and benchmarks link: the scriptable fake SDKs and the game
# harness (tests/support). Kept out of the shipped libraries.
function(lc_testsupport_library)
  if(TARGET lc_testsupport)
    return()
  endif()
  lc_glob(sources tests/support)
  # Objects rather than an archive: the identity every test process starts with is
  # a static initialiser that nothing references by name.
  add_library(lc_testsupport OBJECT ${sources})
  target_compile_options(lc_testsupport PRIVATE ${LC_WARNINGS})
  target_include_directories(lc_testsupport PUBLIC ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(lc_testsupport PRIVATE LC_SOURCE_ASSETS="${CMAKE_SOURCE_DIR}/assets")
  target_link_libraries(lc_testsupport PUBLIC bot GTest::gtest)
endfunction()
