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
