# The engine's tests in the Windows build, run under Wine (scripts/test-windows.sh). The tests of
# the Linux stand-ins (the Wine-prefix drives, the process table under /proc, POSIX processes and
# permissions) are left out; the Windows facilities have tests of their own (platform/windows/,
# *_windows_test.cc).
find_package(GTest CONFIG REQUIRED)

add_library(murv_test_support STATIC support/temp_dir.cc support/wait_for_file.cc
                                     support/zip_fixture.cc support/loopback_site.cc
                                     support/raw_reply_server.cc
                                     support/named_pipe.cc support/named_pipe_windows.cc
                                     support/wine_machine.cc)
# cpp-httplib's single header comes with the cross-built libraries.
target_include_directories(murv_test_support PUBLIC ${CMAKE_SOURCE_DIR}
                           PRIVATE ${WIN_DEPS_PREFIX}/include)
target_link_libraries(murv_test_support PUBLIC murv_engine GTest::gtest PRIVATE libzip::zip ws2_32)

set(posix_only
    # The POSIX forms of the platform layer: errno numbers, /proc, fork and exec, realpath.
    "^base/platform/[a-z_]+_test\\.cc$"
    # Drives as folders of a Wine prefix, and game clients as processes of /bin/sleep.
    "^base/native_path_test"
    "^engine/game/(game_folder|steam_libraries|launcher_files|game_root|env_folder|game_probe)_test"
    "^engine/status/status_check_test"
    # Named pipes (mkfifo), fork and waitpid, posix_spawn.
    "^base/(file_kind|file_replace)_test"
    "^engine/packages/(atomic_write|package_meta)_test"
    "^engine/self_update/executable_swap_test")
# The tests that write Steam's registry value take turns.
set(MURV_TEST_LOCK_base_platform_windows_system_test steam-registry-value)
set(MURV_TEST_LOCK_engine_game_game_folder_windows_test steam-registry-value)
# Cases that are about the Linux stand-ins or Linux's own texts, left out of their programs.
function(murv_windows_skip test)
  list(JOIN ARGN ":" cases)
  set(MURV_TEST_ARGS_${test} "--gtest_filter=-${cases}" PARENT_SCOPE)
endfunction()
# The POSIX error texts ("No such file or directory (os error 2)", "Is a directory (os error 21)",
# "Permission denied (os error 13)"); Windows gives its own numbers, tested in platform/windows.
murv_windows_skip(base_digest_test FileSha256Hex.FailuresCarryThePlatformsDescription)
murv_windows_skip(engine_packages_mod_install_test ModInstall.AFailedWriteStopsTheLaterSteps)
murv_windows_skip(engine_status_settings_store_test SettingsStoreTest.FailedSaveIsReportedAndKeepsTheFile)
# The owner's write bit, the XDG folders and variables holding bytes that are not UTF-8: Linux's.
# A pipe or a link to /dev/zero at the settings' name: Windows keeps pipes apart from folders, and
# Wine makes no links (the refusal of pipes and devices is tested in platform/windows).
murv_windows_skip(engine_status_settings_test SettingsFile.ReadOnlyFileIsNotReplaced
                  SettingsFile.SaveFailuresCarryThePlatformsText SettingsFolder.FollowsTheRoamingDataFolder
                  SettingsFile.SettingsThatAreNoSmallRegularFileGiveDefaults
                  SettingsFile.PipeAtTheTemporaryDoesNotHoldTheSave)
murv_windows_skip(engine_packages_installed_package_test InstalledPackagePaths.CacheFolderWithoutLocalAppData)
murv_windows_skip(engine_site_site_api_test SiteApi.BaseAddressComesFromTheEnvironmentWithoutTrailingSlashes
                  SiteApi.HttpsOnlyFollowsTheBaseAddress)
# Links to files and to /dev, which Wine does not make; the named pipe case runs (in \\.\pipe\).
murv_windows_skip(base_file_text_test FileTextTest.ReadsRegularFilesWithinTheBoundAndNothingElse
                  FileTextTest.EndlessDeviceIsRefusedWithoutReading)
# The loopback site serves no TLS here (no OpenSSL for Windows); symbolic links, which Wine does
# not make; the packing tool, a Linux program.
murv_windows_skip(base_http_client_test HttpClientTls.*)
murv_windows_skip(engine_packages_gameface_test GamefaceSearch.FindsPackagesByIdDownToThreeFoldersBelow
                  GamefaceSearch.FollowsLinksButNotBackUp)
murv_windows_skip(engine_packages_builtin_packages_test PackingTool.PacksTheStandInsReproducibly)
# Bodies of the size limit, through Wine's sockets, outlast the download's time limit; and one
# that fails with the POSIX texts.
murv_windows_skip(engine_self_update_update_offer_test DownloadAppUpdate.GivesTheVerifiedBytes
                  DownloadAppUpdate.RefusesBodiesThatDoNotMatch)

murv_add_test_dir(base LIBS murv_base EXCLUDE ${posix_only})
murv_add_test_dir(engine LIBS murv_engine EXCLUDE ${posix_only})

# The application as the self-update tests start it (see tests/CMakeLists.txt).
add_executable(murv_fake_app engine/self_update/support_fake_app.cc)
target_link_libraries(murv_fake_app PRIVATE murv_engine)
foreach(test engine_self_update_executable_swap_windows_test)
  add_dependencies(${test} murv_fake_app)
  target_compile_definitions(${test} PRIVATE MURV_FAKE_APP="$<TARGET_FILE:murv_fake_app>")
endforeach()
target_compile_definitions(
  engine_packages_builtin_packages_test
  PRIVATE MURV_PACK_WOTMOD="${MURV_HOST_BUILD_DIR}/tools/murv_pack_wotmod"
          MURV_PAYLOAD_DIR="${CMAKE_SOURCE_DIR}/engine/packages/payload")
