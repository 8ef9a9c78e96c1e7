# Read by CPack before it makes each package, with the policies of the project's CMake.
cmake_policy(VERSION 3.21)

# Every time stamp in the Windows packages (the file times in the archives, and the link times
# that strip writes into Windows DLLs) is the time of the commit they are made from, as
# SOURCE_DATE_EPOCH tells the tools, so the same commit gives the same packages whenever it is
# built. A SOURCE_DATE_EPOCH set from outside wins; without git, the tools take the current time.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} AND CPACK_ZINOBRA_GIT)
    execute_process(
        COMMAND "${CPACK_ZINOBRA_GIT}" -C "${CPACK_ZINOBRA_SOURCE_DIR}" log -1 --format=%ct
        OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(commit_time MATCHES "^[0-9]+$")
        set(ENV{SOURCE_DATE_EPOCH} "${commit_time}")
    endif()
endif()

# The Windows installer is named ...-setup.exe, beside the ZIP.
if(CPACK_GENERATOR STREQUAL "NSIS")
    set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}-setup")
endif()
