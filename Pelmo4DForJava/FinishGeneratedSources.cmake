# Runs after the wrapper generator: gives the upcast wrappers their names of the form
# SWIG<Class>Upcast and the director's missing-object message its plain text, in the C++ wrappers
# (WRAP) and the Java files under DIR, then writes the absolute paths of the Java files, one per
# line, to OUT.
file(READ ${WRAP} text)
string(REGEX REPLACE "_([A-Za-z0-9]+)_1SWIGUpcast" "_SWIG\\1Upcast" text "${text}")
string(REGEX REPLACE "\"null upcall object in [^\"]*\"" "\"null upcall object\"" text "${text}")
file(WRITE ${WRAP} "${text}")

file(GLOB_RECURSE sources ${DIR}/*.java)
list(SORT sources)
foreach(source IN LISTS sources)
  file(READ ${source} text)
  string(REGEX REPLACE "([ .])([A-Za-z0-9]+)_SWIGUpcast\\(" "\\1SWIG\\2Upcast(" text "${text}")
  file(WRITE ${source} "${text}")
endforeach()
list(JOIN sources "\n" list)
file(WRITE ${OUT} "${list}\n")
