option(ENABLE_SANITIZERS "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

function(apply_sanitizers target)
    if(ENABLE_SANITIZERS)
        # Any report ends the run with a failure, so a test cannot pass over one.
        # A loop that never ends is undefined behaviour that the optimiser may
        # delete; here it is kept as written, so a scan that stops advancing
        # hangs the test that meets it instead of quietly doing nothing.
        set(flags -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -fno-finite-loops)
        target_compile_options(${target} PRIVATE ${flags})
        target_link_options(${target} PRIVATE ${flags})
    endif()
endfunction()
