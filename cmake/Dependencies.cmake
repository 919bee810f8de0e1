# Every dependency comes from a Debian package (scripts/install-deps.sh); nothing is fetched.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SDL2 REQUIRED)
find_package(glm REQUIRED)
find_package(nlohmann_json REQUIRED)
# sqlite, zlib and stb are linked in from the -dev packages' static archives:
# each shared one was another library for the dynamic loader to map and
# relocate before main. Every binary linking them is an executable (PIE), and
# the archives are position-independent.
find_library(LC_SQLITE3_STATIC NAMES libsqlite3.a REQUIRED)
set(SQLite3_LIBRARY ${LC_SQLITE3_STATIC} CACHE FILEPATH "sqlite's static archive" FORCE)
find_package(SQLite3 REQUIRED)
set_property(TARGET SQLite::SQLite3 APPEND PROPERTY INTERFACE_LINK_LIBRARIES Threads::Threads m ${CMAKE_DL_LIBS})
find_package(CURL REQUIRED)
find_library(LC_ZLIB_STATIC NAMES libz.a REQUIRED)
set(ZLIB_LIBRARY_RELEASE ${LC_ZLIB_STATIC} CACHE FILEPATH "zlib's static archive" FORCE)
find_package(ZLIB REQUIRED)
find_package(Bullet REQUIRED)   # CMake's module; the CONFIG package has a broken include path
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
find_library(LC_STB_STATIC NAMES libstb.a HINTS ${STB_LIBRARY_DIRS} REQUIRED)
set_property(TARGET PkgConfig::STB PROPERTY INTERFACE_LINK_LIBRARIES ${LC_STB_STATIC} m)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libavutil)

add_library(lc_bullet INTERFACE)
target_include_directories(lc_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(lc_bullet INTERFACE ${BULLET_LIBRARIES})

if(LC_BUILD_TESTS OR LC_BUILD_BENCH)
  find_package(GTest REQUIRED)
  find_package(benchmark REQUIRED)
endif()
