# Linux: WebKitGTK window, Brotli-compressed front end, ICU lower-casing, Debian's
# GoogleTest. Defines what host/ and tests/ need from a target (see cible_windows.cmake).
find_package(PkgConfig REQUIRED)
pkg_check_modules(WEBKIT REQUIRED IMPORTED_TARGET webkit2gtk-4.1 gtk+-3.0)
pkg_check_modules(BROTLI REQUIRED IMPORTED_TARGET libbrotlienc libbrotlidec)
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc)
find_package(ZLIB REQUIRED)  # embed_assets also writes the Windows target's deflate streams
find_package(nlohmann_json 3 REQUIRED)
find_package(GTest REQUIRED)
find_package(Threads REQUIRED)
# The durable copy: Debian's libsqlite3.
find_package(SQLite3 REQUIRED)
set(ZEPHAL_SQLITE_LIBS SQLite::SQLite3)

set(ZEPHAL_PLATFORM_SOURCES platform/platform_linux.cpp platform/instance_unique_linux.cpp)
set(ZEPHAL_PLATFORM_LIBS "")
set(ZEPHAL_RESEAU_SOURCES reseau_posix.cpp)
set(ZEPHAL_RESEAU_LIBS "")
set(ZEPHAL_MINUSCULES_SOURCES minuscules_icu.cpp)
set(ZEPHAL_MINUSCULES_LIBS PkgConfig::ICU)
# Compression of the embedded front end: codec name for embed_assets, decoder.
set(ZEPHAL_CODEC_ASSETS brotli)
set(ZEPHAL_DECOMPRESSION_SOURCES decompression_brotli.cpp)
set(ZEPHAL_DECOMPRESSION_LIBS PkgConfig::BROTLI)
set(ZEPHAL_GTEST_MAIN GTest::gtest_main)
# The browser shell's browser: found on PATH, started with posix_spawn.
set(ZEPHAL_NAVIGATEUR_SOURCES shell/navigateur_linux.cpp)
set(ZEPHAL_NAVIGATEUR_LIBS "")
# Start-up failures shown in a GTK dialog when a display exists.
set(ZEPHAL_BOITE_ERREUR_SOURCES shell/boite_erreur_gtk.cpp)
set(ZEPHAL_BOITE_ERREUR_LIBS PkgConfig::WEBKIT)
