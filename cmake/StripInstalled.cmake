# Run by `cmake --install` (install(CODE) sets the variables): the installed library goes
# without its symbols and debug information unless the build is a Debug one; a RelWithDebInfo
# build keeps its debug information in FILE.debug beside it, which the library names (debug
# link) so that a debugger finds it. The compiler's runtime DLLs installed beside it
# (ZEK_STRIP_RUNTIME) only lose theirs.
#   ZEK_STRIP_LIBRARY  the installed library     ZEK_STRIP_CONFIG  the build type installed
#   ZEK_OBJCOPY, ZEK_STRIP  the tools of the toolchain
function(zek_run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "failed: ${ARGN}")
    endif()
endfunction()

if(NOT ZEK_STRIP_CONFIG STREQUAL "Debug")
    if(ZEK_STRIP_CONFIG STREQUAL "RelWithDebInfo")
        set(debug_file "${ZEK_STRIP_LIBRARY}.debug")
        zek_run(${ZEK_OBJCOPY} --only-keep-debug "${ZEK_STRIP_LIBRARY}" "${debug_file}")
        zek_run(${ZEK_STRIP} --strip-all "${ZEK_STRIP_LIBRARY}")
        # The link holds the debug file's name and checksum; a debugger looks for it beside.
        zek_run(${ZEK_OBJCOPY} "--add-gnu-debuglink=${debug_file}" "${ZEK_STRIP_LIBRARY}")
        file(CHMOD "${debug_file}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
        message(STATUS "Stripped: ${ZEK_STRIP_LIBRARY} (debug information in ${debug_file})")
    else()
        zek_run(${ZEK_STRIP} --strip-all "${ZEK_STRIP_LIBRARY}")
        message(STATUS "Stripped: ${ZEK_STRIP_LIBRARY}")
    endif()
    # The tools write a new file, without the permissions that the install gave the library.
    file(CHMOD "${ZEK_STRIP_LIBRARY}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
        GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endif()
foreach(runtime ${ZEK_STRIP_RUNTIME})
    zek_run(${ZEK_STRIP} --strip-all "${runtime}")
    message(STATUS "Stripped: ${runtime}")
endforeach()
