# Everything that turns the build into an installed desktop application: the version header,
# the icons, the install rules and the Debian package. Included from the top-level CMakeLists.txt
# once kelmor, kelmor_core and kelmor-ocr exist.

include(GNUInstallDirs)

# The name the desktop, the icon theme and AppStream know the application by. The program sets
# the same name with QGuiApplication::setDesktopFileName().
set(KELMOR_APP_ID app.kelmor.Kelmor)
set(KELMOR_DESKTOP_DIR ${PROJECT_SOURCE_DIR}/resources/desktop)

# --- Version ------------------------------------------------------------------------------------

if(NOT DEFINED KELMOR_BUILD_NUMBER)
    message(FATAL_ERROR "KELMOR_BUILD_NUMBER must be set next to project(VERSION).")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/kelmor_version.h.in
    ${CMAKE_BINARY_DIR}/generated/kelmor_version.h @ONLY)
target_include_directories(kelmor_core PUBLIC ${CMAKE_BINARY_DIR}/generated)

# --- Icons --------------------------------------------------------------------------------------

# One drawing; the fixed sizes of the icon theme are rendered from it, never kept as copies.
set(KELMOR_ICON_SVG ${KELMOR_DESKTOP_DIR}/${KELMOR_APP_ID}.svg)
set(KELMOR_ICON_SIZES 48 128 256)
set(KELMOR_ICON_BUILD_DIR ${CMAKE_BINARY_DIR}/icons)
find_program(KELMOR_RSVG_CONVERT rsvg-convert REQUIRED)
set(KELMOR_ICON_PNGS)
foreach(size IN LISTS KELMOR_ICON_SIZES)
    set(png ${KELMOR_ICON_BUILD_DIR}/${size}x${size}/${KELMOR_APP_ID}.png)
    add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${KELMOR_ICON_BUILD_DIR}/${size}x${size}
        COMMAND ${KELMOR_RSVG_CONVERT} --width ${size} --height ${size} --format png
            --output ${png} ${KELMOR_ICON_SVG}
        DEPENDS ${KELMOR_ICON_SVG}
        COMMENT "Rendering the ${size}x${size} application icon"
        VERBATIM)
    list(APPEND KELMOR_ICON_PNGS ${png})
endforeach()
add_custom_target(kelmor_icons ALL DEPENDS ${KELMOR_ICON_PNGS})
# Building the program builds every file that installing it needs.
add_dependencies(kelmor kelmor_icons)

# The window icon when the icon theme has none of ours (not installed, or another desktop):
# :/icons/app.kelmor.Kelmor.png
set(KELMOR_ICON_RESOURCE_PNG ${KELMOR_ICON_BUILD_DIR}/256x256/${KELMOR_APP_ID}.png)
set_source_files_properties(${KELMOR_ICON_RESOURCE_PNG}
    PROPERTIES QT_RESOURCE_ALIAS ${KELMOR_APP_ID}.png)
qt_add_resources(kelmor_core "kelmor_icon"
    PREFIX "/icons"
    FILES ${KELMOR_ICON_RESOURCE_PNG})

# --- Install ------------------------------------------------------------------------------------

# The OCR helper is private to the program: it goes to libexec, not onto everyone's PATH. The
# program looks for it relative to its own folder, so the package works under any prefix.
set(KELMOR_OCR_INSTALL_DIR ${CMAKE_INSTALL_LIBEXECDIR}/kelmor)
file(RELATIVE_PATH KELMOR_OCR_FROM_BINDIR
    ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${KELMOR_OCR_INSTALL_DIR}/kelmor-ocr)
target_compile_definitions(kelmor_core PRIVATE
    KELMOR_OCR_INSTALLED_RELATIVE_PATH="${KELMOR_OCR_FROM_BINDIR}")
# The modules beside it, loaded by the program on first use.
file(RELATIVE_PATH KELMOR_MODULES_FROM_BINDIR
    ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${KELMOR_OCR_INSTALL_DIR})
target_compile_definitions(kelmor_core PRIVATE
    KELMOR_MODULES_INSTALLED_RELATIVE_DIR="${KELMOR_MODULES_FROM_BINDIR}")

install(TARGETS kelmor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS kelmor-ocr RUNTIME DESTINATION ${KELMOR_OCR_INSTALL_DIR})
install(TARGETS kelmor-tesseract kelmor-camera LIBRARY DESTINATION ${KELMOR_OCR_INSTALL_DIR})
install(FILES ${KELMOR_DESKTOP_DIR}/${KELMOR_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KELMOR_DESKTOP_DIR}/${KELMOR_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${KELMOR_ICON_SVG}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN LISTS KELMOR_ICON_SIZES)
    install(FILES ${KELMOR_ICON_BUILD_DIR}/${size}x${size}/${KELMOR_APP_ID}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# --- Debian package (scripts/package) -----------------------------------------------------------

# CPack would otherwise build the whole tree, test suite included, before packaging; the package
# script builds what it ships.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelmor)
set(CPACK_PACKAGE_VENDOR Kelmor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Kelmor developers <dev@kelmor.app>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "travel document browser with passport autofill")
set(CPACK_PACKAGE_DESCRIPTION
    "Kelmor is a small web browser for travellers who fill in government visa and\n\
arrival-card forms. It keeps passport profiles made from a photo of the passport,\n\
read on this computer, and fills the forms from the active profile in one click.")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://kelmor.app)
# Libraries the programs link come from dpkg-shlibdeps; what they load at run time does not show
# there: the SQLite driver, the web engine's helper process and resources, the text model of
# Tesseract, Qt's own translations, and the fonts the interface draws its text (Chinese and Thai
# too) and emoji with.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-sqlite, libqt6webenginecore6-bin, libqt6webengine6-data, tesseract-ocr-eng, \
qt6-translations-l10n, fonts-dejavu-core, fonts-noto-color-emoji, fonts-noto-cjk, fonts-noto-core")
# Saved logins need a Secret Service; qt6-wayland runs the window natively on Wayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring, qt6-wayland")
include(CPack)
