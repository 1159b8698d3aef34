# The layer rule, run by ctest: fails when a file includes a header from a layer above its own, from
# another subsystem's screens, or from shell/. Called with -DRAIZ=<source root> -DSUBSISTEMAS=<ordered list>.
#
#   common/        plain C++, no Qt: common/
#   server/        common/, server/
#   core/data      common/, core/data
#   core/session   ... and core/session
#   core/rules     ... and core/rules
#   tickets/       common/, core/, tickets/
#   reader/        common/, core/, reader/
#   ui/            common/, core/, tickets/, reader/, ui/
#   shell/         everything above and shell/, no subsystem
#   <s>/logic/     common/, core/, tickets/, its own logic/, the logic/ of subsystems before it
#   <s>/           as its logic, plus reader/, ui/ and its own screens
# app/, tests/, bench/ and fuzz/ may include anything.
cmake_minimum_required(VERSION 3.25)

set(_base common)
set(_core common core/data core/session core/rules)
set(_reglas_common common)
set(_reglas_server common server)
set(_reglas_core/data common core/data)
set(_reglas_core/session common core/data core/session)
set(_reglas_core/rules ${_core})
set(_reglas_tickets ${_core} tickets)
set(_reglas_reader ${_core} reader)
set(_reglas_ui ${_core} tickets reader ui)
set(_reglas_shell ${_core} tickets reader ui shell)
set(_capas common server core/data core/session core/rules tickets reader ui shell)
set(_previas "")
foreach(_s ${SUBSISTEMAS})
  set(_reglas_${_s}/logic ${_core} tickets ${_s}/logic ${_previas})
  set(_reglas_${_s} ${_core} tickets reader ui ${_s} ${_s}/logic ${_previas})
  list(APPEND _capas ${_s}/logic ${_s})
  list(APPEND _previas ${_s}/logic)
endforeach()

set(_faltas 0)
set(_revisados 0)
foreach(_capa ${_capas})
  if(NOT IS_DIRECTORY ${RAIZ}/${_capa})
    continue()
  endif()
  # Each folder's own files; a subfolder is a library of its own and is checked under its own name.
  file(GLOB _archivos ${RAIZ}/${_capa}/*.h ${RAIZ}/${_capa}/*.cpp)
  if(_capa STREQUAL "core")
    set(_archivos "")
  endif()
  foreach(_f ${_archivos})
    math(EXPR _revisados "${_revisados} + 1")
    file(STRINGS ${_f} _lineas REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(_l ${_lineas})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" _inc "${_l}")
      get_filename_component(_dir ${_inc} DIRECTORY)
      if(_dir STREQUAL "")
        # A bare name is only the build's own generated headers; every project header has its folder.
        continue()
      endif()
      if(NOT _dir IN_LIST _reglas_${_capa})
        file(RELATIVE_PATH _r ${RAIZ} ${_f})
        message("${_r}: \"${_inc}\" is above or beside layer ${_capa}")
        math(EXPR _faltas "${_faltas} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(_revisados EQUAL 0)
  message(FATAL_ERROR "layer rule: no source files found under ${RAIZ}")
endif()
if(_faltas GREATER 0)
  message(FATAL_ERROR "layer rule: ${_faltas} include(s) break the layering")
endif()
message(STATUS "layer rule: ${_revisados} files checked")
