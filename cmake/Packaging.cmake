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
