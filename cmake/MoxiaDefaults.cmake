# Compile settings shared by every target of ours: the main build, the fuzz build
# (configured alone with clang) and the picture generator. Options stay on the
# target, never on the directory, so nothing leaks into Qt's own targets.
include_guard(GLOBAL)

option(MOXIA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

function(moxia_target_defaults target)
    target_compile_features(${target} PUBLIC cxx_std_20)
    set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
    target_compile_definitions(${target} PRIVATE QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII
                                                 QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
    if(MOXIA_SANITIZE)
        target_compile_options(${target} PUBLIC -fsanitize=address,undefined -fno-omit-frame-pointer
                                                -fno-sanitize-recover=undefined)
        target_link_options(${target} PUBLIC -fsanitize=address,undefined)
    endif()
endfunction()
