# Every library comes from Debian's packages (scripts/install-deps); nothing is downloaded.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(fmt REQUIRED)
find_package(spdlog REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(glm REQUIRED)
find_package(CLI11 REQUIRED)
find_package(tl-expected REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(SDL2 REQUIRED)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
if(LONGHAUL_TESTS)
  find_package(GTest REQUIRED)
endif()
if(LONGHAUL_BENCH)
  find_package(benchmark REQUIRED)
endif()

# Components register themselves by name from static initialisers, so programs link the whole
# archives even where nothing refers to a file's symbols directly. The check scenes' library
# brings the game and the engine with it.
function(longhaul_link_program target)
  target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,checks>")
endfunction()
