# cmake --install: the headers, the library (on Windows the DLL and its import library) and the
# package configuration, so that a host finds it with find_package(zekltojorv CONFIG) and links
# zekltojorv::zekltojorv. The target carries the include folder and the definitions that select
# the platform.
include(CMakePackageConfigHelpers)

# The library's headers (tests/interface compiles each as a host would), and on the simulated
# platform those of the machine a host builds first.
set(ZEK_LIBRARY_HEADER_FOLDERS core scan update tape changer platform)
set(ZEK_PUBLIC_HEADER_FOLDERS ${ZEK_LIBRARY_HEADER_FOLDERS})
if(ZEK_PLATFORM STREQUAL "simulated")
    list(APPEND ZEK_PUBLIC_HEADER_FOLDERS sim)
endif()
foreach(folder ${ZEK_PUBLIC_HEADER_FOLDERS})
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${folder}/*.h)
    foreach(header ${headers})
        get_filename_component(subfolder ${header} DIRECTORY)
        install(FILES ${header} DESTINATION ${ZEK_INSTALL_INCLUDEDIR}/${subfolder})
    endforeach()
endforeach()

install(TARGETS zekltojorv EXPORT zekltojorvTargets
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
if(WIN32 AND ZEK_PLATFORM STREQUAL "simulated")
    # This DLL uses the compiler's C++ runtime DLLs: they go beside it.
    foreach(runtime libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
        install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${runtime} DESTINATION ${CMAKE_INSTALL_BINDIR})
    endforeach()
endif()

install(EXPORT zekltojorvTargets NAMESPACE zekltojorv:: DESTINATION ${ZEK_INSTALL_CMAKEDIR})
configure_package_config_file(cmake/zekltojorvConfig.cmake.in
    ${PROJECT_BINARY_DIR}/zekltojorvConfig.cmake INSTALL_DESTINATION ${ZEK_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/zekltojorvConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/zekltojorvConfig.cmake
    ${PROJECT_BINARY_DIR}/zekltojorvConfigVersion.cmake DESTINATION ${ZEK_INSTALL_CMAKEDIR})
