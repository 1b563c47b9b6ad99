# Generates, in the build tree, what Debian's mingw-w64 lacks to compile against
# the WebView2 SDK header restored from NuGet (nothing of the SDK is committed):
#  - webview2_uuid.h: __uuidof for every interface of WebView2.h, read from its
#    MIDL_INTERFACE("…") lines, since mingw's MIDL_INTERFACE drops the GUID;
#  - EventToken.h: the header name WebView2.h includes, forwarding to mingw's
#    lower-case eventtoken.h.
#
#   cmake -DENTETE=…/WebView2.h -DSORTIE=<folder> -P webview2_sdk.cmake
file(STRINGS "${ENTETE}" lignes)
set(contenu "// Generated from ${ENTETE}; do not edit.\n#pragma once\n#include <_mingw.h>\n")
set(guid "")
foreach(ligne IN LISTS lignes)
  if(ligne MATCHES "MIDL_INTERFACE\\(\"([0-9a-fA-F]+)-([0-9a-fA-F]+)-([0-9a-fA-F]+)-([0-9a-fA-F][0-9a-fA-F])([0-9a-fA-F][0-9a-fA-F])-([0-9a-fA-F]+)\"\\)")
    set(guid "0x${CMAKE_MATCH_1}, 0x${CMAKE_MATCH_2}, 0x${CMAKE_MATCH_3}, 0x${CMAKE_MATCH_4}, 0x${CMAKE_MATCH_5}")
    string(REGEX MATCHALL "[0-9a-fA-F][0-9a-fA-F]" octets "${CMAKE_MATCH_6}")
    foreach(octet IN LISTS octets)
      string(APPEND guid ", 0x${octet}")
    endforeach()
  elseif(NOT guid STREQUAL "" AND ligne MATCHES "^[ \t]*([A-Za-z0-9_]+)[ \t]*:[ \t]*public")
    string(APPEND contenu "__CRT_UUID_DECL(${CMAKE_MATCH_1}, ${guid})\n")
    set(guid "")
  endif()
endforeach()
file(WRITE "${SORTIE}/webview2_uuid.h.tmp" "${contenu}")
file(COPY_FILE "${SORTIE}/webview2_uuid.h.tmp" "${SORTIE}/webview2_uuid.h" ONLY_IF_DIFFERENT)
file(REMOVE "${SORTIE}/webview2_uuid.h.tmp")
file(WRITE "${SORTIE}/EventToken.h" "#pragma once\n#include <eventtoken.h>\n")
