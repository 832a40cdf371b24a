# pagewell_add_embedded_web_assets(<target> <web build folder>)
#
# Makes a static library that defines pagewell::embedded_web_assets() over every file of the
# folder, brotli-compressed into one blob pulled in with .incbin (a generated C array of several
# megabytes would take the compiler far longer than the assembler needs).
#
# The folder is globbed with CONFIGURE_DEPENDS, so added or removed files re-run the
# configuration on the next build, and every file is a dependency of the generation step, so an
# edited file is re-embedded.
function(pagewell_add_embedded_web_assets target dist)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS LIST_DIRECTORIES false "${dist}/*")
  set(out_dir "${CMAKE_CURRENT_BINARY_DIR}/${target}")
  set(blob "${out_dir}/${target}.bin")
  set(assembler "${out_dir}/${target}.S")
  set(table "${out_dir}/${target}.cpp")
  add_custom_command(
    OUTPUT "${blob}" "${assembler}" "${table}"
    COMMAND pagewell-embed-web-assets "${dist}" "${out_dir}" "${target}" ${PAGEWELL_BROTLI_QUALITY}
    DEPENDS pagewell-embed-web-assets ${files}
    COMMENT "Embedding the web client from ${dist}"
    VERBATIM)
  set_source_files_properties("${assembler}" PROPERTIES OBJECT_DEPENDS "${blob}")
  add_library(${target} STATIC "${assembler}" "${table}")
  target_link_libraries(${target} PUBLIC pagewell_core)
endfunction()
