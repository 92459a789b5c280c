# Our own code builds with every common warning as an error; JUCE's module sources, compiled in
# the same targets, keep their own warning level.
set (VEXIL_STRICT_WARNINGS -Wall -Wextra -Werror)

function (vexil_strict_warnings target)
    target_compile_options (${target} PRIVATE ${VEXIL_STRICT_WARNINGS})
endfunction()

function (vexil_strict_warnings_for_sources)
    set_source_files_properties (${ARGN} PROPERTIES COMPILE_OPTIONS "${VEXIL_STRICT_WARNINGS}")
endfunction()
