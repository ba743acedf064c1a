# Starts a persistent wineserver for WINE_PREFIX and boots the prefix, with
# every output handle detached so nothing is left holding CTest's pipes.
set(ENV{WINEPREFIX} "${WINE_PREFIX}")
set(ENV{WINEARCH} "${WINE_ARCH}")
set(ENV{WINEDEBUG} "-all")
set(ENV{WINEDLLOVERRIDES} "mscoree,mshtml=")
execute_process(COMMAND ${WINE_SERVER} -p
                INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null)
execute_process(COMMAND ${WINE_LOADER} cmd /c exit
                INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "Wine could not boot the prefix ${WINE_PREFIX}: ${result}")
endif()
