# Warnings every target of the project is built with. Every preset but
# `default` makes them errors (CMAKE_COMPILE_WARNING_AS_ERROR), so no build a
# developer or CI runs passes with one; a user's build only shows them, since
# a newer compiler or a distribution's flags may bring new ones.
set(PROJECT_WARNINGS_COMMON
    -Wall                   # the common ones, every unused variable, function and value among them
    -Wextra                 # reasonable and standard
    -Wpedantic              # non-standard C++ is used
    -Wshadow                # a variable shadows one from an outer scope
    -Wnon-virtual-dtor      # a class with virtual functions has a non-virtual destructor
    -Wold-style-cast        # C-style casts
    -Wcast-align            # a cast that increases the required alignment
    -Woverloaded-virtual    # an overload hides a virtual function
    -Wconversion            # a conversion that may lose data
    -Wsign-conversion       # a conversion that changes the sign
    -Wnull-dereference      # a null dereference is detected
    -Wdouble-promotion      # float silently widened to double
    -Wformat=2              # security issues around printf-style formats
    -Wimplicit-fallthrough  # a switch case falls through unmarked
)
set(PROJECT_WARNINGS_GCC
    -Wmisleading-indentation  # indentation suggests a block that is not there
    -Wduplicated-cond         # the same condition twice in an if / else-if chain
    -Wduplicated-branches     # both branches of an if do the same
    -Wlogical-op              # a logical operator where a bitwise one was meant
    -Wuseless-cast            # a cast to the type the value already has
)

function(apply_project_warnings target)
    set(warnings ${PROJECT_WARNINGS_COMMON})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        list(APPEND warnings ${PROJECT_WARNINGS_GCC})
    endif()
    if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        target_compile_options(${target} PRIVATE ${warnings})
    elseif(MSVC)
        # /W4: the high level; /permissive-: standard C++ only; /utf-8: the
        # sources and their strings are UTF-8, whatever Windows' code page.
        target_compile_options(${target} PRIVATE /W4 /permissive- /utf-8)
        # The C runtime's "use the _s form instead" for fopen, strerror,
        # getenv, which the code uses as the standard has them.
        target_compile_definitions(${target} PRIVATE _CRT_SECURE_NO_WARNINGS)
    endif()
endfunction()
