# Writes a header of SHA-256 hashes over the generator's sources, rewritten only when a hash
# changes:
#   kAssetgenWriterHash: the general writers (every .h and .cpp directly in DIR but the command
#     line, the producer table, the manifest and the generator's driver, which write no bytes of
#     any file; then the EXTRA files, separated by "|"), which every output depends on;
#   kAssetgenContentHashes: one hash per folder of DIR/content (all its files, recursively),
#     which only the producers of that folder depend on.
function(hash_files out_var)
  set(all "")
  foreach(f ${ARGN})
    file(SHA256 ${f} h)
    file(RELATIVE_PATH name ${DIR} ${f})
    string(APPEND all "${name}:${h};")
  endforeach()
  string(SHA256 total "${all}")
  set(${out_var} ${total} PARENT_SCOPE)
endfunction()

file(GLOB writers ${DIR}/*.h ${DIR}/*.cpp)
foreach(name main.cpp asset_table.cpp manifest.h manifest.cpp generator.h generator.cpp)
  list(REMOVE_ITEM writers ${DIR}/${name})
endforeach()
list(SORT writers)
if(EXTRA)
  string(REPLACE "|" ";" extra "${EXTRA}")
  list(APPEND writers ${extra})
endif()
hash_files(writer_hash ${writers})

set(text "#pragma once\n// Generated: hashes of the asset generator's sources.\n")
string(APPEND text "inline constexpr const char kAssetgenWriterHash[] = \"${writer_hash}\";\n")
string(APPEND text "struct AssetgenContentHash {\n    const char* folder;\n    const char* hash;\n};\n")
string(APPEND text "inline constexpr AssetgenContentHash kAssetgenContentHashes[] = {\n")
file(GLOB folders LIST_DIRECTORIES true ${DIR}/content/*)
list(SORT folders)
foreach(folder ${folders})
  if(IS_DIRECTORY ${folder})
    file(GLOB_RECURSE files ${folder}/*)
    list(SORT files)
    hash_files(h ${files})
    get_filename_component(name ${folder} NAME)
    string(APPEND text "    {\"${name}\", \"${h}\"},\n")
  endif()
endforeach()
string(APPEND text "};\n")

set(old "")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUT} "${text}")
endif()
