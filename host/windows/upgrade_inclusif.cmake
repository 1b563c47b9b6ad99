# Sets IncludeMaximum on the installer's ANCIENNES_VERSIONS upgrade row, which
# wixl leaves out: the same version built again (a new ProductCode) then replaces
# the installed one instead of sitting beside it.
# cmake -DMSI=file.msi -DMSIINFO=... -DMSIBUILD=... -P upgrade_inclusif.cmake
set(kIncludeMinimum 256)
set(kIncludeMaximum 512)
math(EXPR inclusif "${kIncludeMinimum} + ${kIncludeMaximum}")
execute_process(COMMAND ${MSIINFO} export "${MSI}" Upgrade OUTPUT_VARIABLE table COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\t${kIncludeMinimum}\t\tANCIENNES_VERSIONS" "\t${inclusif}\t\tANCIENNES_VERSIONS" modifiee "${table}")
if(modifiee STREQUAL table)
  message(FATAL_ERROR "table Upgrade : ligne ANCIENNES_VERSIONS introuvable dans ${MSI}")
endif()
get_filename_component(dossier "${MSI}" DIRECTORY)
file(WRITE "${dossier}/Upgrade.idt" "${modifiee}")
execute_process(COMMAND ${MSIBUILD} "${MSI}" -i "${dossier}/Upgrade.idt" COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE "${dossier}/Upgrade.idt")
