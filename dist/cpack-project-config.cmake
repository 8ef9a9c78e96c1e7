# Read by CPack before it makes each package, with the policies of the project's CMake.
cmake_policy(VERSION 3.21)

# Every time stamp in the packages (the file times in the archives, and the link times that
# strip writes into Windows DLLs) is the time of the commit they are made from, as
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

# The Debian package is made whole, or not at all. Without dpkg-shlibdeps CPack would make it
# all the same, depending on no library, and without file it fails without naming it. The tools
# are those on PATH, as for the commands that a user types.
if(CPACK_GENERATOR STREQUAL "DEB")
    foreach(tool_package "dpkg-shlibdeps=dpkg-dev" "file=file" "dpkg-query=dpkg")
        string(REPLACE "=" ";" tool_package "${tool_package}")
        list(GET tool_package 0 tool)
        list(GET tool_package 1 package)
        find_program(tool_path "${tool}" NO_CACHE NO_CMAKE_SYSTEM_PATH)
        if(NOT tool_path)
            message(FATAL_ERROR "The Debian package needs ${tool}: install ${package} "
                "(scripts/run.sh does) and make the package again")
        endif()
        set(tool_${tool} "${tool_path}")
        unset(tool_path)
    endforeach()

    # zinobra_package_of(FILE VARIABLE): the installed package that holds FILE, or "".
    function(zinobra_package_of file variable)
        execute_process(COMMAND "${tool_dpkg-query}" -S "${file}" OUTPUT_VARIABLE owner
            RESULT_VARIABLE failed ERROR_QUIET)
        string(REGEX REPLACE ":.*" "" owner "${owner}")
        if(failed)
            set(owner "")
        endif()
        set(${variable} "${owner}" PARENT_SCOPE)
    endfunction()

    # The packages of what the program loads at run time, but for those that dpkg-shlibdeps
    # names already (the linked libraries'). A file of no installed package would leave its
    # package out, and the program would install where it then cannot run as it should.
    set(linked "")
    foreach(library ${CPACK_ZINOBRA_LINKED})
        zinobra_package_of("${library}" package)
        list(APPEND linked "${package}")
    endforeach()
    set(depends "")
    foreach(file_package ${CPACK_ZINOBRA_LOADED})
        string(REPLACE "=" ";" file_package "${file_package}")
        list(GET file_package 0 file)
        list(GET file_package 1 brought_by)
        zinobra_package_of("${file}" package)
        if(NOT package)
            message(FATAL_ERROR "The Debian package needs ${file}, which no installed package "
                "holds: install ${brought_by} (scripts/run.sh does) and make the package again")
        endif()
        if(NOT package IN_LIST linked AND NOT package IN_LIST depends)
            list(APPEND depends "${package}")
        endif()
    endforeach()
    list(JOIN depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
endif()
