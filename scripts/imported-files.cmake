# Lists every file that the project's imported targets refer to, for scripts/check-packages.sh.
# Injected with -DCMAKE_PROJECT_TOP_LEVEL_INCLUDES=<this file> -DVELLUTO_IMPORTED_FILES=<output>.
# Imported targets are visible only in the directory that found them, so every find_package
# schedules a walk at the end of its directory; each walk appends "target, property, path" lines.

if(NOT DEFINED VELLUTO_IMPORTED_FILES)
    return()
endif()

# Properties that name files or folders, each also with every imported configuration's suffix.
set(_velluto_path_properties
    IMPORTED_LOCATION IMPORTED_IMPLIB IMPORTED_OBJECTS IMPORTED_LINK_INTERFACE_LIBRARIES
    IMPORTED_LINK_DEPENDENT_LIBRARIES INTERFACE_INCLUDE_DIRECTORIES
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES INTERFACE_LINK_LIBRARIES INTERFACE_LINK_DIRECTORIES
    INTERFACE_SOURCES INTERFACE_LINK_OPTIONS INTERFACE_COMPILE_OPTIONS)

set_property(GLOBAL PROPERTY VELLUTO_WALKED_DIRECTORIES "")
file(WRITE "${VELLUTO_IMPORTED_FILES}" "")

function(_velluto_write_imported_files)
    get_property(walked GLOBAL PROPERTY VELLUTO_WALKED_DIRECTORIES)
    if(CMAKE_CURRENT_SOURCE_DIR IN_LIST walked)
        return()
    endif()
    set_property(GLOBAL APPEND PROPERTY VELLUTO_WALKED_DIRECTORIES "${CMAKE_CURRENT_SOURCE_DIR}")
    get_property(targets DIRECTORY PROPERTY IMPORTED_TARGETS)
    set(lines "")
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        get_target_property(configurations ${target} IMPORTED_CONFIGURATIONS)
        set(suffixes "")
        if(configurations)
            foreach(configuration IN LISTS configurations)
                string(TOUPPER "${configuration}" configuration)
                list(APPEND suffixes "_${configuration}")
            endforeach()
        endif()
        foreach(property IN LISTS _velluto_path_properties)
            foreach(suffix "" ${suffixes})
                # Interface libraries allow only INTERFACE_* properties.
                if(type STREQUAL "INTERFACE_LIBRARY" AND NOT property MATCHES "^INTERFACE_")
                    continue()
                endif()
                get_target_property(value ${target} ${property}${suffix})
                if(NOT value)
                    continue()
                endif()
                # Generator expressions wrap the paths; any absolute path inside them counts.
                string(REGEX MATCHALL "/[^;<>$\"]+" paths "${value}")
                foreach(path IN LISTS paths)
                    string(APPEND lines "${target}\t${property}${suffix}\t${path}\n")
                endforeach()
            endforeach()
        endforeach()
    endforeach()
    file(APPEND "${VELLUTO_IMPORTED_FILES}" "${lines}")
endfunction()

# The original command stays reachable as _find_package.
macro(find_package)
    _find_package(${ARGV})
    cmake_language(DEFER CALL _velluto_write_imported_files)
endmacro()
