# The coverage preset: everything built with gcov's counters, and a
# `coverage` target that prints, after the tests, the line and the branch
# coverage of every product file. There is no threshold: it shows which
# lines no test runs. A program that a test ends by a signal writes no
# counters, so what runs on that path alone shows as not run.
option(ENABLE_COVERAGE "Build everything with gcov's counters (GCC)" OFF)

function(apply_coverage target)
    if(ENABLE_COVERAGE)
        target_compile_options(${target} PRIVATE --coverage -O0)
        target_link_options(${target} PRIVATE --coverage)
    endif()
endfunction()

if(ENABLE_COVERAGE)
    find_program(GCOVR gcovr REQUIRED)
    set(gcovr_files --root ${PROJECT_SOURCE_DIR} --exclude ".*\\.test\\.cpp"
        --filter ${PROJECT_SOURCE_DIR}/konsol/ --filter ${PROJECT_SOURCE_DIR}/hitung_balok/
        --filter ${PROJECT_SOURCE_DIR}/nilai_mahasiswa/ ${CMAKE_BINARY_DIR})
    add_custom_target(coverage
        COMMAND ${GCOVR} ${gcovr_files}
        COMMAND ${GCOVR} --branches ${gcovr_files}
        COMMENT "Line and branch coverage of the product files"
        VERBATIM)
endif()
