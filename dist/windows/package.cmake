# The Windows downloads: the deployed folder as a ZIP, and an installer made with NSIS. Included
# by dist/CMakeLists.txt before CPack.

set(CPACK_GENERATOR ZIP NSIS)
# Values reach CPack as they stand.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_FILE_NAME "zinobra-${PROJECT_VERSION}-win64")
# For the tests of the packages.
set_property(GLOBAL PROPERTY ZINOBRA_WINDOWS_PACKAGE
    "${PROJECT_BINARY_DIR}/${CPACK_PACKAGE_FILE_NAME}")
# The same bytes from the same commit: the installer's list of files to remove in the order
# of their names, not of the file system's listing; the ZIP written anew in that order, with the
# commit's time and without the builder's user and time zone (which CPack's ZIP records); then
# SHA256SUMS beside the downloads.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(CPACK_ZINOBRA_PYTHON "${Python3_EXECUTABLE}")
set(CPACK_ZINOBRA_WRITE_ZIP "${CMAKE_CURRENT_LIST_DIR}/write-zip.py")
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/cpack-pre-build.cmake")
set(CPACK_POST_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/cpack-post-build.cmake")

# The installer, from the template beside this file (German only, 64-bit, per machine).
set(CPACK_MODULE_PATH "${CMAKE_CURRENT_LIST_DIR}")
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
set(CPACK_NSIS_PACKAGE_NAME Zinobra)
set(CPACK_NSIS_DISPLAY_NAME Zinobra)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Zinobra)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Zinobra)
# The same folder as the ZIP's, with zinobra.exe at its top.
set(CPACK_NSIS_INSTALLED_ICON_NAME zinobra.exe)
set(CPACK_NSIS_MUI_ICON "${PROJECT_SOURCE_DIR}/resources/icon.ico")
set(CPACK_NSIS_MUI_UNIICON "${PROJECT_SOURCE_DIR}/resources/icon.ico")
set(CPACK_NSIS_URL_INFO_ABOUT "https://${ZINOBRA_HOMEPAGE_HOST}/")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")

install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION . RENAME LICENSE.txt)

if(CMAKE_HOST_WIN32)
    return()
endif()

# Cross-compiled with Debian's MinGW-w64 and a Qt built from Debian's source: the licences of
# what lies beside zinobra.exe, and where its source is.

# zinobra_debian_origin(FILE PREFIX): PREFIX_source, PREFIX_version and PREFIX_copyright of the
# Debian package that holds FILE.
function(zinobra_debian_origin file prefix)
    execute_process(COMMAND dpkg-query -S "${file}" OUTPUT_VARIABLE owner
        COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX REPLACE ":.*" "" package "${owner}")
    execute_process(COMMAND dpkg-query -W "-f=\${source:Package}\n\${source:Version}" "${package}"
        OUTPUT_VARIABLE source COMMAND_ERROR_IS_FATAL ANY)
    string(REPLACE "\n" ";" source "${source}")
    list(GET source 0 name)
    list(GET source 1 version)
    set(${prefix}_source "${name}" PARENT_SCOPE)
    set(${prefix}_version "${version}" PARENT_SCOPE)
    set(${prefix}_copyright "/usr/share/doc/${package}/copyright" PARENT_SCOPE)
endfunction()

zinobra_debian_origin("${QT_HOST_PATH_CMAKE_DIR}/Qt6Core/Qt6CoreConfig.cmake" qt)
# The Windows Qt's build records the exact version of the source it was built from and its
# configure options; the release is this host's, from whose archive that source came.
file(READ "${QT6_INSTALL_PREFIX}/zinobra-stamp" qt_stamp)
string(REGEX MATCH "^qt6-base ([^;\n]+); ([^\n]*)" _ "${qt_stamp}")
set(qt_version "${CMAKE_MATCH_1}")
set(qt_options "${CMAKE_MATCH_2}")
if(NOT qt_version)
    message(FATAL_ERROR "${QT6_INSTALL_PREFIX} is not a Qt made by scripts/build-windows-qt.sh")
endif()
string(REPLACE " -D" "\n    -D" qt_options "${qt_options}")
file(STRINGS /etc/os-release release REGEX "^PRETTY_NAME=" LIMIT_COUNT 1)
string(REGEX REPLACE "^PRETTY_NAME=\"?([^\"]*)\"?$" "\\1" release "${release}")
zinobra_debian_origin("${ZINOBRA_QT_TRANSLATIONS_DIR}/qtbase_de.qm" translations)
execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-file-name=libstdc++-6.dll
    OUTPUT_VARIABLE libstdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-file-name=libwinpthread-1.dll
    OUTPUT_VARIABLE winpthread OUTPUT_STRIP_TRAILING_WHITESPACE)
file(REAL_PATH "${libstdcxx}" libstdcxx)
file(REAL_PATH "${winpthread}" winpthread)
zinobra_debian_origin("${libstdcxx}" gcc)
zinobra_debian_origin("${winpthread}" mingw)

set(notes "${PROJECT_BINARY_DIR}/THIRD-PARTY.txt")
configure_file("${CMAKE_CURRENT_LIST_DIR}/THIRD-PARTY.txt.in" "${notes}" @ONLY NEWLINE_STYLE CRLF)
install(FILES "${notes}" DESTINATION .)
install(FILES /usr/share/common-licenses/LGPL-3 DESTINATION licenses RENAME LGPL-3.txt)
install(FILES "${qt_copyright}" DESTINATION licenses RENAME "${qt_source}-copyright.txt")
install(FILES "${translations_copyright}" DESTINATION licenses
    RENAME "${translations_source}-copyright.txt")
install(FILES "${gcc_copyright}" DESTINATION licenses RENAME "${gcc_source}-copyright.txt")
install(FILES "${mingw_copyright}" DESTINATION licenses RENAME "${mingw_source}-copyright.txt")
