# Writes the package's machine-readable copyright file from LICENSE, so the
# licence text lives in one place.
# cmake -DLICENSE_FILE=... -DOUTPUT=... -P debian_copyright.cmake
file(STRINGS "${LICENSE_FILE}" lines)

set(holder "")
set(text "")
set(in_text FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "^Copyright \\(c\\) (.+)$")
    set(holder "${CMAKE_MATCH_1}")
    set(in_text TRUE)
  elseif(in_text)
    # Continuation lines of a field are indented; an empty one is " .".
    if(line STREQUAL "")
      if(NOT text STREQUAL "")
        string(APPEND text " .\n")
      endif()
    else()
      string(APPEND text " ${line}\n")
    endif()
  endif()
endforeach()
if(holder STREQUAL "" OR text STREQUAL "")
  message(FATAL_ERROR "${LICENSE_FILE}: no 'Copyright (c) ...' line followed by the licence text")
endif()

file(WRITE "${OUTPUT}" "\
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: palbrex

Files: *
Copyright: ${holder}
License: Expat
${text}")
