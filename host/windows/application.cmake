# The Windows application: zephal-trelmo-pro.exe in the GUI subsystem (no console
# window), with the logo as its icon and the product identity as its version
# resource. Included by host/CMakeLists.txt for the Windows target only.

# The icon: the logo at the sizes Explorer and the taskbar ask for.
find_program(ZEPHAL_CONVERT convert REQUIRED)
set(ZEPHAL_LOGO "${CMAKE_SOURCE_DIR}/web/assets/medias/logos/logo-trelmo-256.png")
set(ZEPHAL_ICONE "${CMAKE_CURRENT_BINARY_DIR}/zephal-trelmo-pro.ico")
add_custom_command(
  OUTPUT "${ZEPHAL_ICONE}"
  COMMAND ${ZEPHAL_CONVERT} "${ZEPHAL_LOGO}" -define icon:auto-resize=256,64,48,32,16 "${ZEPHAL_ICONE}"
  DEPENDS "${ZEPHAL_LOGO}"
  COMMENT "Icône Windows depuis le logo"
  VERBATIM)

# Version resource and manifest, from the project's version.
set(ZEPHAL_NOM_PRODUIT "ZEPHAL Trelmo Pro")
set(ZEPHAL_EDITEUR "ZEPHAL")
configure_file(${CMAKE_CURRENT_LIST_DIR}/application.rc.in ${CMAKE_CURRENT_BINARY_DIR}/application.rc @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/application.manifest.in ${CMAKE_CURRENT_BINARY_DIR}/application.manifest @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/application.rc PROPERTIES
  OBJECT_DEPENDS "${ZEPHAL_ICONE};${CMAKE_CURRENT_BINARY_DIR}/application.manifest")

add_library(zephal_shell_windows STATIC ${ZEPHAL_SHELL_WINDOWS_SOURCES})
target_link_libraries(zephal_shell_windows PUBLIC zephal_shell_commun ${ZEPHAL_SHELL_WINDOWS_LIBS})
target_include_directories(zephal_shell_windows SYSTEM PRIVATE ${ZEPHAL_SHELL_WINDOWS_INCLUDES})
# The window's COM code is reviewed with every warning as an error.
target_compile_options(zephal_shell_windows PRIVATE -Werror)

add_executable(zephal-trelmo-pro WIN32 main.cpp ${CMAKE_CURRENT_BINARY_DIR}/application.rc)
target_include_directories(zephal-trelmo-pro PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
target_link_libraries(zephal-trelmo-pro PRIVATE zephal_shell_windows zephal_shell_navigateur zephal_arret_demarrage
  zephal_commandes zephal_assets)
set_target_properties(zephal-trelmo-pro PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")

# What the user receives: a portable folder zipped, and the per-user .msi. Both
# hold the application, host_stdio.exe and the DLLs of ZEPHAL_DLLS_A_LIVRER
# (every executable is linked statically but for the WebView2 loader and SQLite).
set(ZEPHAL_NOM_PAQUET "zephal-trelmo-pro-${PROJECT_VERSION}-windows-x64")
set(ZEPHAL_PORTABLE "${CMAKE_BINARY_DIR}/portable/${ZEPHAL_NOM_PRODUIT}")
set(ZEPHAL_ZIP "${CMAKE_BINARY_DIR}/${ZEPHAL_NOM_PAQUET}.zip")
set(ZEPHAL_MSI "${CMAKE_BINARY_DIR}/${ZEPHAL_NOM_PAQUET}.msi")

set(ZEPHAL_WXS_DLLS "")
set(ZEPHAL_COPIES_DLLS "")
set(ZEPHAL_COPIES_DLLS_MSI "")
foreach(dll IN LISTS ZEPHAL_DLLS_A_LIVRER)
  get_filename_component(nom "${dll}" NAME)
  string(MAKE_C_IDENTIFIER "${nom}" identifiant)
  # wixl takes sources relative to its working folder only: each DLL is copied there first.
  string(APPEND ZEPHAL_WXS_DLLS "              <File Id=\"${identifiant}\" Name=\"${nom}\" Source=\"${nom}\" />\n")
  list(APPEND ZEPHAL_COPIES_DLLS COMMAND ${CMAKE_COMMAND} -E copy "${dll}" "${ZEPHAL_PORTABLE}/")
  list(APPEND ZEPHAL_COPIES_DLLS_MSI COMMAND ${CMAKE_COMMAND} -E copy "${dll}" "${CMAKE_BINARY_DIR}/")
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/installateur.wxs.in ${CMAKE_BINARY_DIR}/installateur.wxs @ONLY)

add_custom_command(
  OUTPUT "${ZEPHAL_ZIP}"
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${CMAKE_BINARY_DIR}/portable"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${ZEPHAL_PORTABLE}"
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:zephal-trelmo-pro> $<TARGET_FILE:host_stdio> "${ZEPHAL_PORTABLE}/"
  ${ZEPHAL_COPIES_DLLS}
  COMMAND ${CMAKE_COMMAND} -E chdir "${CMAKE_BINARY_DIR}/portable"
          ${CMAKE_COMMAND} -E tar cf "${ZEPHAL_ZIP}" --format=zip "${ZEPHAL_NOM_PRODUIT}"
  DEPENDS zephal-trelmo-pro host_stdio ${ZEPHAL_DLLS_A_LIVRER}
  COMMENT "Archive portable ${ZEPHAL_NOM_PAQUET}.zip"
  VERBATIM)

find_program(ZEPHAL_WIXL wixl REQUIRED)
find_program(ZEPHAL_MSIINFO msiinfo REQUIRED)
find_program(ZEPHAL_MSIBUILD msibuild REQUIRED)
add_custom_command(
  OUTPUT "${ZEPHAL_MSI}"
  ${ZEPHAL_COPIES_DLLS_MSI}
  COMMAND ${ZEPHAL_WIXL} --arch x64 -o "${ZEPHAL_MSI}" "${CMAKE_BINARY_DIR}/installateur.wxs"
  COMMAND ${CMAKE_COMMAND} -DMSI=${ZEPHAL_MSI} -DMSIINFO=${ZEPHAL_MSIINFO} -DMSIBUILD=${ZEPHAL_MSIBUILD}
          -P ${CMAKE_CURRENT_LIST_DIR}/upgrade_inclusif.cmake
  WORKING_DIRECTORY "${CMAKE_BINARY_DIR}"
  DEPENDS zephal-trelmo-pro host_stdio ${ZEPHAL_DLLS_A_LIVRER} "${CMAKE_BINARY_DIR}/installateur.wxs"
          ${CMAKE_CURRENT_LIST_DIR}/upgrade_inclusif.cmake
  COMMENT "Installateur ${ZEPHAL_NOM_PAQUET}.msi"
  VERBATIM)

add_custom_target(paquets_windows ALL DEPENDS "${ZEPHAL_ZIP}" "${ZEPHAL_MSI}")
