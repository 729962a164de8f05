# Who may include whom (docs/architecture.md): every project include of every file under src/
# is checked against the rule of the file's own layer. Run by ctest as `layers`:
#   cmake -DSOURCE_DIR=<source dir> -P cmake/check_layers.cmake
# A file's layer is the longest folder below that names one; an include is allowed when it
# starts with one of the layer's prefixes. Includes in <> (Qt, the system) are not checked.
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_layers: SOURCE_DIR is not set")
endif()

set(_base "platform/ core/clock/ core/tools/ core/data/ core/state/io_tool.h")
set(LAYERS
  "platform/" "platform/"
  "core/clock/" "core/clock/"
  "core/tools/" "${_base}"
  "core/data/" "${_base}"
  "core/model/" "${_base} core/model/"
  "core/state/" "${_base} core/model/ core/state/"
  "core/crafting/" "${_base} core/model/ core/state/ core/crafting/"
  "core/flow/" "${_base} core/model/ core/state/ core/flow/"
  "core/battle/" "${_base} core/model/ core/state/ core/battle/"
  "core/view/" "platform/ core/"
  "core/" "platform/ core/"
  "ui/" "platform/ core/ ui/"
  "sandbox/" "platform/ sandbox/")

file(GLOB_RECURSE _files RELATIVE "${SOURCE_DIR}/src" "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp")
list(SORT _files)
set(_broken 0)
foreach(_file IN LISTS _files)
  # The layer: the longest listed folder the file lies in.
  set(_layer "")
  set(_allowed "")
  list(LENGTH LAYERS _n)
  math(EXPR _last "${_n} - 1")
  foreach(_i RANGE 0 ${_last} 2)
    math(EXPR _j "${_i} + 1")
    list(GET LAYERS ${_i} _folder)
    list(GET LAYERS ${_j} _prefixes)
    string(LENGTH "${_folder}" _len)
    string(SUBSTRING "${_file}" 0 ${_len} _head)
    string(LENGTH "${_layer}" _have)
    if(_head STREQUAL _folder AND _len GREATER _have)
      set(_layer "${_folder}")
      set(_allowed "${_prefixes}")
    endif()
  endforeach()
  if(_layer STREQUAL "")
    message(SEND_ERROR "${_file}: in no layer of the map")
    math(EXPR _broken "${_broken} + 1")
    continue()
  endif()
  separate_arguments(_allowed)
  # A file's own folder's neighbours (its header, generated files beside it) are its own.
  file(STRINGS "${SOURCE_DIR}/src/${_file}" _lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(_line IN LISTS _lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" _inc "${_line}")
    if(NOT _inc MATCHES "/")
      continue()  # beside the file: moc output, its own folder's files
    endif()
    set(_ok FALSE)
    foreach(_prefix IN LISTS _allowed)
      string(LENGTH "${_prefix}" _plen)
      string(SUBSTRING "${_inc}" 0 ${_plen} _ihead)
      if(_ihead STREQUAL _prefix)
        set(_ok TRUE)
        break()
      endif()
    endforeach()
    if(NOT _ok)
      message(SEND_ERROR "src/${_file} (${_layer}) includes \"${_inc}\": not allowed there (docs/architecture.md, Who may include whom)")
      math(EXPR _broken "${_broken} + 1")
    endif()
  endforeach()
endforeach()
if(_broken GREATER 0)
  message(FATAL_ERROR "${_broken} include(s) break the layer rules")
endif()
list(LENGTH _files _count)
message(STATUS "layers: ${_count} files keep the rules")
