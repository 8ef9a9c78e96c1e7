# Run by CPack after it has made a package, before it copies the package beside the others.

# The ZIP written anew from the staged folder (see write-zip.py): CPack's own records the
# builder's user id and time zone and the file system's order of the files.
if(CPACK_GENERATOR STREQUAL "ZIP")
    foreach(package IN LISTS CPACK_PACKAGE_FILES)
        execute_process(COMMAND "${CPACK_ZINOBRA_PYTHON}" "${CPACK_ZINOBRA_WRITE_ZIP}"
            "${CPACK_TEMPORARY_DIRECTORY}" "${CPACK_PACKAGE_FILE_NAME}" "${package}"
            COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
endif()

# SHA256SUMS beside the downloads, in the form "sha256sum -c" reads, its lines in the order of
# the file names: this package's line replaces an older one.
set(sums "${CPACK_PACKAGE_DIRECTORY}/SHA256SUMS")
set(lines "")
if(EXISTS "${sums}")
    file(STRINGS "${sums}" lines)
endif()
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    cmake_path(GET package FILENAME name)
    file(SHA256 "${package}" hash)
    list(FILTER lines EXCLUDE REGEX "^[0-9a-f]+  ${name}$")
    list(APPEND lines "${hash}  ${name}")
endforeach()
list(SORT lines)
list(TRANSFORM lines APPEND "\n")
string(JOIN "" text ${lines})
file(WRITE "${sums}" "${text}")
