# What the Windows build needs besides the toolchain: the generators of a Linux build, the
# cross-built libraries and the settings every Windows target shares.
set(MURV_HOST_BUILD_DIR "" CACHE PATH "A Linux build of this project, whose generators are run")
if(NOT IS_DIRECTORY "${MURV_HOST_BUILD_DIR}")
  message(FATAL_ERROR "MURV_HOST_BUILD_DIR must name a Linux build of the project")
endif()
foreach(tool murv_embed murv_pack_wotmod)
  add_executable(${tool} IMPORTED)
  set_target_properties(${tool} PROPERTIES IMPORTED_LOCATION ${MURV_HOST_BUILD_DIR}/tools/${tool})
endforeach()

# Wide-character Windows calls everywhere; the old min/max macros would hide std::min and
# std::max. Windows 8 is the oldest system the calls used here need.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0602)
# Every program carries its own runtime, so that it needs no DLL beside it.
add_link_options(-static -static-libgcc -static-libstdc++)

# The cross-built static libraries (scripts/windows-deps.sh), for every folder of the build.
# libzip's package does not find its zlib itself.
find_package(ZLIB REQUIRED)
find_package(CURL CONFIG REQUIRED)
find_package(libzip CONFIG REQUIRED)
