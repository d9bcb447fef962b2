# Writes a translation unit that includes only for_entries.h and takes the
# address of every name in the list of exported entry points. Compiled and
# linked against the shared library, it fails on a name the header does not
# declare (the compiler names it) and on a declaration that does not bind
# to the exported symbol.
#   cmake -DLIST=vidive/exports.txt -DOUT=exported_names_declared.cpp -P exports_declared.cmake
file(STRINGS ${LIST} lines)
set(names "")
foreach(line IN LISTS lines)
  string(STRIP "${line}" name)
  if(name STREQUAL "" OR name MATCHES "^#")
    continue()
  endif()
  list(APPEND names ${name})
endforeach()
list(REMOVE_DUPLICATES names)
list(LENGTH names count)

set(text "// Generated from ${LIST}: every exported name, declared by for_entries.h.\n")
string(APPEND text "#include \"for_entries.h\"\n\n")
string(APPEND text "namespace {\n")
string(APPEND text "template <class T>\nconst void* address_of(T* p) { return reinterpret_cast<const void*>(p); }\n\n")
string(APPEND text "const void* const exported[${count}] = {\n")
foreach(name IN LISTS names)
  string(APPEND text "    address_of(&${name}),\n")
endforeach()
string(APPEND text "};\n}  // namespace\n\n")
string(APPEND text "int main() {\n  for (const void* p : exported) {\n    if (p == nullptr) return 1;\n  }\n  return 0;\n}\n")

# Rewrite only on a change, so that the program is not rebuilt every time.
set(old "")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUT} "${text}")
endif()
