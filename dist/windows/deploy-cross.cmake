# Puts beside a Windows executable what it needs to run, when the program is cross-compiled on a
# host where Qt's own windeployqt cannot run: Qt's DLLs, the plugins named below, Qt's German
# texts for its stock dialogs and the compiler's runtime DLLs.
#
# The layout is windeployqt's: with Qt6Core.dll beside the executable (and no Qt import library
# in ../lib), Qt takes the executable's folder as its prefix, so it finds translations/ there,
# and it looks for plugins in the executable's own folder too. No qt.conf is needed.
#
# zinobra_deploy_cross(TARGET): the install rules for TARGET's folder.

set(ZINOBRA_QT_TRANSLATIONS_DIR "${QT_HOST_PATH}/share/qt6/translations" CACHE PATH
    "The .qm files of this Qt version (Debian: qt6-translations-l10n)")

function(zinobra_deploy_cross target)
    # Plugin target and folder: the plugins that Qt takes by default for a Widgets program, of
    # this Qt's Gui and Widgets modules, here the Windows platform, ICO images for the window icon
    # and the native Windows look (qwindowsvistastyle up to Qt 6.6, qmodernwindowsstyle from 6.7
    # on). Their targets exist once the modules' plugin packages are loaded (see CMakeLists.txt).
    set(plugins "")
    foreach(module Gui Widgets)
        get_target_property(module_plugins Qt6::${module} QT_PLUGINS)
        if(NOT module_plugins)
            set(module_plugins "")
        endif()
        foreach(plugin IN LISTS module_plugins)
            get_target_property(default Qt6::${plugin} QT_DEFAULT_PLUGIN)
            get_target_property(type Qt6::${plugin} QT_PLUGIN_TYPE)
            if(default)
                list(APPEND plugins Qt6::${plugin} ${type})
            endif()
        endforeach()
    endforeach()
    foreach(type platforms imageformats styles)
        if(NOT type IN_LIST plugins)
            message(FATAL_ERROR "No default plugin for ${type} among the plugins of Qt's Gui "
                "and Widgets modules (${plugins}): are their plugin packages loaded?")
        endif()
    endforeach()
    set(translation "${ZINOBRA_QT_TRANSLATIONS_DIR}/qtbase_de.qm")
    if(NOT EXISTS "${translation}")
        message(FATAL_ERROR "Qt's German translation ${translation} is missing: install "
            "qt6-translations-l10n or set ZINOBRA_QT_TRANSLATIONS_DIR")
    endif()

    # The folders the DLLs may come from: Qt's and the compiler's own.
    get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
    cmake_path(GET qt_core_dll PARENT_PATH qt_bin)
    execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-search-dirs
        OUTPUT_VARIABLE search_dirs COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCH "libraries: =([^\n]*)" _ "${search_dirs}")
    string(REPLACE ":" ";" runtime_dirs "${CMAKE_MATCH_1}")

    set(script "${CMAKE_CURRENT_BINARY_DIR}/deploy-${target}.cmake")
    set(plugin_lines "")
    while(plugins)
        list(POP_FRONT plugins plugin folder)
        string(APPEND plugin_lines "    \"$<TARGET_FILE:${plugin}>\" ${folder}\n")
    endwhile()
    file(GENERATE OUTPUT "${script}" CONTENT "# Made by deploy-cross.cmake.
set(executable \"$<TARGET_FILE:${target}>\")
set(plugins
${plugin_lines})
set(translation \"${translation}\")
set(dll_dirs \"${qt_bin};${runtime_dirs}\")
set(objdump \"${CMAKE_OBJDUMP}\")
set(strip \"${CMAKE_STRIP}\")
set(destination \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
include(\"${CMAKE_CURRENT_FUNCTION_LIST_DIR}/deploy-cross-install.cmake\")
")
    install(SCRIPT "${script}")
endfunction()
