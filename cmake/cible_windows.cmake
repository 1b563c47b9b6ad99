# Windows (cross-compiled on Debian with mingw-w64): shell chosen below, deflate-
# compressed front end (Debian's zlib for mingw), lower-casing and sockets from
# the system, GoogleTest compiled from Debian's sources.
enable_language(RC)
find_package(Threads REQUIRED)

# zlib, linked statically so that the executables need no zlib1.dll.
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)

# nlohmann-json is header-only: a build-tree include folder holding only a link
# to Debian's headers, so that /usr/include itself never reaches the mingw compiler.
set(ZEPHAL_JSON_INCLUDE "${CMAKE_BINARY_DIR}/include-json")
file(MAKE_DIRECTORY "${ZEPHAL_JSON_INCLUDE}")
file(CREATE_LINK /usr/include/nlohmann "${ZEPHAL_JSON_INCLUDE}/nlohmann" SYMBOLIC)
add_library(zephal_json INTERFACE)
target_include_directories(zephal_json SYSTEM INTERFACE "${ZEPHAL_JSON_INCLUDE}")
add_library(nlohmann_json::nlohmann_json ALIAS zephal_json)

# The durable copy: SQLite's native build from the official NuGet package
# (e_sqlite3.dll, restored by scripts/setup), declared with Debian's header through
# a build-tree include folder holding only a link to it. mingw links the DLL itself.
file(GLOB ZEPHAL_SQLITE_DLLS "${CMAKE_SOURCE_DIR}/.paquets-nuget/sqlite/*/runtimes/win-x64/native/e_sqlite3.dll")
if(NOT ZEPHAL_SQLITE_DLLS)
  message(FATAL_ERROR "e_sqlite3.dll absent (.paquets-nuget, restauré par scripts/setup avec dotnet)")
endif()
list(SORT ZEPHAL_SQLITE_DLLS)
list(GET ZEPHAL_SQLITE_DLLS -1 ZEPHAL_SQLITE_DLL)
set(ZEPHAL_SQLITE_INCLUDE "${CMAKE_BINARY_DIR}/include-sqlite")
file(MAKE_DIRECTORY "${ZEPHAL_SQLITE_INCLUDE}")
file(CREATE_LINK /usr/include/sqlite3.h "${ZEPHAL_SQLITE_INCLUDE}/sqlite3.h" SYMBOLIC)
add_library(zephal_sqlite INTERFACE)
target_include_directories(zephal_sqlite SYSTEM INTERFACE "${ZEPHAL_SQLITE_INCLUDE}")
target_link_libraries(zephal_sqlite INTERFACE "${ZEPHAL_SQLITE_DLL}")
set(ZEPHAL_SQLITE_LIBS zephal_sqlite)
# Every program of the build tree that links it finds it beside itself under Wine.
foreach(dossier "${CMAKE_BINARY_DIR}" "${CMAKE_BINARY_DIR}/tests/host" "${CMAKE_BINARY_DIR}/tests/host/lan")
  file(COPY "${ZEPHAL_SQLITE_DLL}" DESTINATION "${dossier}")
endforeach()
message(STATUS "SQLite : ${ZEPHAL_SQLITE_DLL}")

# GoogleTest from Debian's googletest sources.
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
target_compile_options(gtest PRIVATE -w)
target_compile_options(gtest_main PRIVATE -w)

# The embedder runs on the build machine: the Linux build's own (scripts/build-windows
# builds it first and passes its path).
set(ZEPHAL_EMBED_ASSETS "" CACHE FILEPATH "embed_assets built for the build machine")
if(NOT ZEPHAL_EMBED_ASSETS)
  message(FATAL_ERROR "ZEPHAL_EMBED_ASSETS manque : construire la cible Windows avec scripts/build-windows")
endif()

set(ZEPHAL_PLATFORM_SOURCES platform/platform_windows.cpp platform/instance_unique_windows.cpp)
set(ZEPHAL_PLATFORM_LIBS shell32 ole32 uuid bcrypt advapi32)
set(ZEPHAL_RESEAU_SOURCES reseau_windows.cpp)
set(ZEPHAL_RESEAU_LIBS ws2_32)
set(ZEPHAL_MINUSCULES_SOURCES minuscules_windows.cpp)
set(ZEPHAL_MINUSCULES_LIBS "")
set(ZEPHAL_CODEC_ASSETS deflate)
set(ZEPHAL_DECOMPRESSION_SOURCES decompression_zlib.cpp)
set(ZEPHAL_DECOMPRESSION_LIBS ZLIB::ZLIB)
set(ZEPHAL_GTEST_MAIN gtest_main)
# Start-up failures shown with MessageBoxW.
set(ZEPHAL_BOITE_ERREUR_SOURCES shell/boite_erreur_windows.cpp)
set(ZEPHAL_BOITE_ERREUR_LIBS user32)

# The window of the Windows application: the one place where its shell is chosen.
# The WebView2 window needs the SDK restored from NuGet by scripts/setup (dotnet
# restore into .paquets-nuget/); without it the application falls back to the
# browser shell, and the build says so. DLLs shipped beside the executables (full
# paths) go into the archive and the .msi.
set(ZEPHAL_NAVIGATEUR_SOURCES shell/navigateur_windows.cpp)
set(ZEPHAL_NAVIGATEUR_LIBS advapi32)
file(GLOB ZEPHAL_WEBVIEW2_ENTETES
  "${CMAKE_SOURCE_DIR}/.paquets-nuget/microsoft.web.webview2/*/build/native/include/WebView2.h")
if(ZEPHAL_WEBVIEW2_ENTETES)
  list(SORT ZEPHAL_WEBVIEW2_ENTETES)
  list(GET ZEPHAL_WEBVIEW2_ENTETES -1 ZEPHAL_WEBVIEW2_ENTETE)
  get_filename_component(ZEPHAL_WEBVIEW2_INCLUDE "${ZEPHAL_WEBVIEW2_ENTETE}" DIRECTORY)
  get_filename_component(ZEPHAL_WEBVIEW2_NATIF "${ZEPHAL_WEBVIEW2_INCLUDE}" DIRECTORY)
  set(ZEPHAL_WEBVIEW2_GENERE "${CMAKE_BINARY_DIR}/include-webview2")
  file(MAKE_DIRECTORY "${ZEPHAL_WEBVIEW2_GENERE}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DENTETE=${ZEPHAL_WEBVIEW2_ENTETE} -DSORTIE=${ZEPHAL_WEBVIEW2_GENERE}
      -P ${CMAKE_CURRENT_LIST_DIR}/webview2_sdk.cmake
    COMMAND_ERROR_IS_FATAL ANY)
  message(STATUS "WebView2 : ${ZEPHAL_WEBVIEW2_NATIF}")
  set(ZEPHAL_SHELL_WINDOWS_SOURCES shell/webview_shell_webview2.cpp)
  set(ZEPHAL_SHELL_WINDOWS_LIBS zephal_shell_webview2_logique shlwapi ole32 user32 gdi32 uuid)
  set(ZEPHAL_SHELL_WINDOWS_INCLUDES "${ZEPHAL_WEBVIEW2_GENERE}" "${ZEPHAL_WEBVIEW2_INCLUDE}")
  set(ZEPHAL_DLLS_A_LIVRER "${ZEPHAL_WEBVIEW2_NATIF}/x64/WebView2Loader.dll" "${ZEPHAL_SQLITE_DLL}")
else()
  message(WARNING "SDK WebView2 absent (.paquets-nuget, restauré par scripts/setup avec dotnet) : "
                  "l'application Windows s'ouvrira dans le navigateur")
  set(ZEPHAL_SHELL_WINDOWS_SOURCES shell/shell_indisponible.cpp)
  set(ZEPHAL_SHELL_WINDOWS_LIBS "")
  set(ZEPHAL_SHELL_WINDOWS_INCLUDES "")
  set(ZEPHAL_DLLS_A_LIVRER "${ZEPHAL_SQLITE_DLL}")
endif()
