# cmake --install: the headers a host includes, the library (on Windows the DLL and its import library) and the
# package configuration, so that a host finds it with find_package(zekltojorv CONFIG) and links
# zekltojorv::zekltojorv. The target carries the include folder, C++17 and the definitions that
# select the platform.
include(CMakePackageConfigHelpers)

# The headers a host includes: those of the library's folders but its own helpers (namespace
# zek), which no such header includes; on the simulated platform the headers of the machine a
# host builds first come with them. tests/interface compiles each installed header alone, from
# a folder that holds only those.
set(ZEK_LIBRARY_HEADER_FOLDERS core scan update tape changer platform)
set(ZEK_PRIVATE_HEADERS
    core/AdapterBusInfo.h core/Bytes.h core/InquiryPages.h core/ModePageCdb.h
    core/ReturnedData.h core/TypeName.h core/WinText.h scan/DeviceListBorrower.h
    scan/ScanBuffers.h scan/ScanTexts.h update/ConfigFileReader.h update/ConfigPatterns.h
    update/ExecutionReport.h update/InventoryReport.h update/ProductKeyChecks.h
    update/WholeTextFile.h update/XmlEscape.h tape/ModePageSteps.h tape/TapeFields.h tape/TapeParameterPages.h
    changer/ZEKChangerDriver.h)
set(header_patterns)
foreach(folder ${ZEK_LIBRARY_HEADER_FOLDERS})
    list(APPEND header_patterns ${folder}/*.h)
endforeach()
file(GLOB ZEK_PUBLIC_HEADERS CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${header_patterns})
foreach(header ${ZEK_PRIVATE_HEADERS})
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${header})
        message(FATAL_ERROR "${header} of ZEK_PRIVATE_HEADERS does not exist")
    endif()
endforeach()
list(REMOVE_ITEM ZEK_PUBLIC_HEADERS ${ZEK_PRIVATE_HEADERS})
set(ZEK_INSTALLED_HEADERS ${ZEK_PUBLIC_HEADERS})
if(ZEK_PLATFORM STREQUAL "simulated")
    file(GLOB_RECURSE machine_headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} sim/*.h)
    list(APPEND ZEK_INSTALLED_HEADERS ${machine_headers})
endif()
foreach(header ${ZEK_INSTALLED_HEADERS})
    get_filename_component(subfolder ${header} DIRECTORY)
    install(FILES ${header} DESTINATION ${ZEK_INSTALL_INCLUDEDIR}/${subfolder})
endforeach()
# Every header of the source folders that this build does not install, one a line, for
# scripts/ci-package.sh to check the package against.
file(GLOB_RECURSE every_header CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${header_patterns} sim/*.h)
set(uninstalled_headers ${every_header})
list(REMOVE_ITEM uninstalled_headers ${ZEK_INSTALLED_HEADERS})
list(SORT uninstalled_headers)
list(JOIN uninstalled_headers "\n" uninstalled_text)
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/uninstalled-headers.txt CONTENT "${uninstalled_text}\n")

install(TARGETS zekltojorv EXPORT zekltojorvTargets
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
set(installed_runtime)
if(WIN32 AND ZEK_PLATFORM STREQUAL "simulated")
    # This DLL uses the compiler's C++ runtime DLLs: they go beside it.
    foreach(runtime ${ZEK_RUNTIME_DLLS})
        install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${runtime} DESTINATION ${CMAKE_INSTALL_BINDIR})
        list(APPEND installed_runtime "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${runtime}")
    endforeach()
endif()
if(WIN32)
    set(library_folder ${CMAKE_INSTALL_BINDIR})
else()
    set(library_folder ${CMAKE_INSTALL_LIBDIR})
endif()
install(CODE "
    set(ZEK_STRIP_LIBRARY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${library_folder}/$<TARGET_FILE_NAME:zekltojorv>\")
    set(ZEK_STRIP_CONFIG \"$<CONFIG>\")
    set(ZEK_STRIP_RUNTIME \"${installed_runtime}\")
    set(ZEK_OBJCOPY \"${CMAKE_OBJCOPY}\")
    set(ZEK_STRIP \"${CMAKE_STRIP}\")
    include(\"${PROJECT_SOURCE_DIR}/cmake/StripInstalled.cmake\")")

install(EXPORT zekltojorvTargets NAMESPACE zekltojorv:: DESTINATION ${ZEK_INSTALL_CMAKEDIR})
configure_package_config_file(cmake/zekltojorvConfig.cmake.in
    ${PROJECT_BINARY_DIR}/zekltojorvConfig.cmake INSTALL_DESTINATION ${ZEK_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/zekltojorvConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/zekltojorvConfig.cmake
    ${PROJECT_BINARY_DIR}/zekltojorvConfigVersion.cmake DESTINATION ${ZEK_INSTALL_CMAKEDIR})
