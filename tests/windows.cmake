# The engine's tests in the Windows build, run under Wine (scripts/test-windows.sh): every test
# program of base/ and engine/ but those whose subject is a Linux stand-in, and the test of the
# executable's resources. The Windows facilities have tests of their own (platform/windows/,
# *_windows_test.cc). A case that needs what Wine does not do, a Linux stand-in or Linux's own
# texts is left out of its program by name below, with the reason.
find_package(GTest CONFIG REQUIRED)

add_library(murv_test_support STATIC support/temp_dir.cc support/wait_for_file.cc
                                     support/zip_fixture.cc support/loopback_site.cc
                                     support/raw_reply_server.cc
                                     support/named_pipe.cc support/named_pipe_windows.cc
                                     support/sleeping_process_windows.cc support/wine_machine.cc)
# cpp-httplib's single header comes with the cross-built libraries.
target_include_directories(murv_test_support PUBLIC ${CMAKE_SOURCE_DIR}
                           PRIVATE ${WIN_DEPS_PREFIX}/include)
target_link_libraries(murv_test_support PUBLIC murv_engine GTest::gtest PRIVATE libzip::zip ws2_32)
# The program that the tests copy and start as a running program of their own, in place of
# /bin/sleep.
add_executable(murv_test_sleeper support/sleeper_windows.cc)
add_dependencies(murv_test_support murv_test_sleeper)
target_compile_definitions(murv_test_support
                           PRIVATE MURV_TEST_SLEEPER="$<TARGET_FILE:murv_test_sleeper>")

# The programs whose subject is a Linux stand-in.
set(linux_stand_ins
    # The POSIX forms of the platform layer: errno numbers, fork and exec, realpath, the drives as
    # folders of a Wine prefix, the native Steam folders in place of the registry.
    "^base/platform/(files|processes|system)_test"
    # Drive path texts, variables that name folders, and the game search, all through the drive
    # folders of a Wine prefix (game_folder_windows_test searches Windows' own drives).
    "^base/native_path_test"
    "^engine/game/(game_folder|env_folder)_test"
    # Game clients as processes under /proc (platform/windows/processes_test reads tasklist).
    "^engine/game/game_probe_test")
# The tests that put something where the game search looks on this PC (Steam's registry value,
# drive C's Games folder, the Game Center's files in ProgramData) take turns, with the status
# check among them, which must find nothing there but its own.
foreach(test base_platform_windows_system_test engine_game_game_folder_windows_test
             engine_game_launcher_files_test engine_status_status_check_test)
  set(MURV_TEST_LOCK_${test} game-search-places)
endforeach()
# The cases that need what Wine does not do, a Linux stand-in or Linux's own texts, left out of
# their programs by name (one call for each program).
function(murv_windows_skip test)
  list(JOIN ARGN ":" cases)
  set(MURV_TEST_ARGS_${test} "--gtest_filter=-${cases}" PARENT_SCOPE)
endfunction()
# Symbolic links, which Wine does not make (the pipes of these cases are Linux's: Windows keeps its
# pipes under \\.\pipe\, apart from files; its refusal of pipes is tested in platform/windows).
murv_windows_skip(base_file_kind_test FileKindTest.LinksAreFollowedAndAPipeIsNeitherKind)
murv_windows_skip(engine_packages_package_meta_test PackageMetaTest.OpenPackageFileFollowsLinks)
murv_windows_skip(engine_packages_gameface_test GamefaceSearch.FollowsLinksButNotBackUp)
# Links to files and to /dev; the named pipe case runs (in \\.\pipe\).
murv_windows_skip(base_file_text_test FileTextTest.ReadsRegularFilesWithinTheBoundAndNothingElse
                  FileTextTest.EndlessDeviceIsRefusedWithoutReading)
# Links and pipes at the temporary's name; and the execute permission, which Windows does not
# keep (a program runs by its extension). Not built for Windows at all:
# ReplaceFile.ReadOnlyFolderIsAccessDenied, a folder without write permission for a process that
# has given up root's rights (fork, setuid).
murv_windows_skip(base_file_replace_test ReplaceFile.TemporaryIsMadeAnewWhateverSitsAtItsName
                  ReplaceFile.ExecutableModeMakesTheFileRunnable)
# Not built for Windows at all: WriteFileAtomic.AFullDiskKeepsTheOldPackageAndLeavesNoTemporary,
# SettingsFile.AFullDiskKeepsTheOldFileAndLeavesNoTemporary and
# AppUpdate.AFullDiskKeepsTheRunningVersionAndLeavesNoNewFile, which fill a small file system
# mounted in a Linux mount namespace of their own (tests/support/small_file_system.h).
# Wine's tasklist lists no process, so the client that the test starts is never seen.
murv_windows_skip(engine_status_status_check_test
                  StatusCheck.TheGameCountsAsRunningOnlyBesideAFoundFolder)
# The drives as folders of a Wine prefix and the native Steam folders in place of the registry; the
# text rules of this program run (game_folder_windows_test searches Windows' own drive C and
# Steam's registry value).
murv_windows_skip(engine_game_steam_libraries_test SteamLibrariesTest.*)
# The XDG folders, and variables holding bytes that are not UTF-8: Linux's (Windows' own per-user
# folders and lone surrogates are tested in platform/windows). A pipe at the settings' names, which
# Windows keeps apart from files, and a link to /dev/zero, which Wine does not make (the bound on
# the settings file's size runs).
murv_windows_skip(engine_status_settings_test SettingsFolder.FollowsTheRoamingDataFolder
                  SettingsFile.SettingsThatAreNoRegularFileGiveDefaults
                  SettingsFile.PipeAtTheTemporaryDoesNotHoldTheSave)
murv_windows_skip(engine_packages_installed_package_test InstalledPackagePaths.CacheFolderWithoutLocalAppData)
# TLS, which the loopback site does not serve in this build (no OpenSSL for Windows).
murv_windows_skip(engine_site_site_api_test SiteApi.HttpsOnlyFollowsTheBaseAddress)
# TLS again; and a stop during a name lookup, whose fixture (tests/support/stalled_lookup.h) is a
# Linux library that takes the place of the C library's getaddrinfo, while Windows looks names up
# in its own DLLs. The stop itself is the same code on both systems (CURLOPT_QUICK_EXIT).
murv_windows_skip(base_http_client_test HttpClientTls.*
                  HttpClient.StopRequestEndsAnExchangeStillLookingUpItsHost)
# The packing tool, a Linux program.
murv_windows_skip(engine_packages_builtin_packages_test PackingTool.PacksTheStandInsReproducibly)

murv_add_test_dir(base LIBS murv_base EXCLUDE ${linux_stand_ins})
murv_add_test_dir(engine LIBS murv_engine EXCLUDE ${linux_stand_ins})

# Another process that holds a lock file, and the application as the self-update tests start it
# (see tests/CMakeLists.txt).
add_executable(murv_lock_holder base/platform/support_lock_holder.cc)
target_link_libraries(murv_lock_holder PRIVATE murv_base)
add_dependencies(base_platform_file_lock_test murv_lock_holder)
target_compile_definitions(base_platform_file_lock_test
                           PRIVATE MURV_LOCK_HOLDER="$<TARGET_FILE:murv_lock_holder>")
add_executable(murv_fake_app engine/self_update/support_fake_app.cc)
target_link_libraries(murv_fake_app PRIVATE murv_engine)
foreach(test engine_self_update_executable_swap_test
             engine_self_update_executable_swap_windows_test)
  add_dependencies(${test} murv_fake_app)
  target_compile_definitions(${test} PRIVATE MURV_FAKE_APP="$<TARGET_FILE:murv_fake_app>")
endforeach()
# One of two installations that write the same package at once (see tests/CMakeLists.txt).
add_executable(murv_package_writer engine/packages/support_package_writer.cc)
target_link_libraries(murv_package_writer PRIVATE murv_engine)
add_dependencies(engine_packages_atomic_write_test murv_package_writer)
target_compile_definitions(engine_packages_atomic_write_test
                           PRIVATE MURV_PACKAGE_WRITER="$<TARGET_FILE:murv_package_writer>")
target_compile_definitions(
  engine_packages_builtin_packages_test
  PRIVATE MURV_PACK_WOTMOD="${MURV_HOST_BUILD_DIR}/tools/murv_pack_wotmod"
          MURV_PAYLOAD_DIR="${CMAKE_SOURCE_DIR}/engine/packages/payload"
          MURV_MOD_PACKAGE_FILE="${MURV_MOD_PACKAGE}")

# The executable's resources, read back through Windows' own resource, version and activation
# context functions from a program that carries them.
add_executable(config_windows_murv_updater_rc_test config/windows/murv_updater_rc_test.cc)
target_link_libraries(config_windows_murv_updater_rc_test
                      PRIVATE murv_windows_resources GTest::gtest GTest::gtest_main version gdi32)
add_test(NAME config_windows_murv_updater_rc_test COMMAND config_windows_murv_updater_rc_test)
