# What `cmake --install` puts where, and the .deb CPack makes of it. The game
# finds its resources at run time beside the binary (../share/littlechores).
include(GNUInstallDirs)

set(LC_APP_ID com.tavrin.littlechores)
set(LC_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/littlechores)

install(TARGETS littlechores RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The video and HTTP modules, opened at run time from ../lib/littlechores beside the binary.
install(TARGETS lc_video lc_http LIBRARY DESTINATION lib/littlechores)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${LC_SHARE_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${LC_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${CMAKE_SOURCE_DIR}/packaging/${LC_APP_ID}.metainfo.xml
               ${CMAKE_BINARY_DIR}/packaging/${LC_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${LC_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon is drawn by the game itself (--icon, offscreen GL) when the binary is
# built, in the sizes the hicolor theme asks for.
set(LC_ICON_SIZES 64 128 256)
set(LC_ICONS)
foreach(size ${LC_ICON_SIZES})
  set(icon ${CMAKE_BINARY_DIR}/packaging/icons/${size}/${LC_APP_ID}.png)
  add_custom_command(
    OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging/icons/${size}
    # A sanitizer build: the GL driver's own allocations at exit are not ours to report.
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:littlechores> --assets ${CMAKE_SOURCE_DIR}/assets --icon ${icon} --icon-size ${size}
    DEPENDS littlechores ${CMAKE_SOURCE_DIR}/assets/Scenes/Icon.json
    COMMENT "Drawing the ${size}x${size} icon"
    VERBATIM)
  list(APPEND LC_ICONS ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(icons ALL DEPENDS ${LC_ICONS})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME littlechores)
set(CPACK_PACKAGE_VENDOR Tavrin)
set(CPACK_PACKAGE_CONTACT "Tavrin <games@tavrin.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Small chore-shaped puzzle levels")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The library dependencies are read off the binary and the modules
# (dpkg-shlibdeps): sqlite, zlib and stb are linked in from their static
# archives, so they are not among them. The fonts are a data package the text
# renderer loads at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
