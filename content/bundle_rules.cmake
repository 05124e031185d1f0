# The content build's rules, shared by content/CMakeLists.txt and the test that removes an
# input (tests/content): the pictures rendered from their SVGs, and a bundle packed from its
# folder. A bundle depends on the list of its inputs as well as on each: a file removed from
# the folder (no longer among the dependencies) or added with an old time still repacks it.

# quorvan_render(<out-var> <source-folder> <target-folder>): the PNGs rendered from the SVGs
# below the source folder, at the same relative paths below the target folder.
function(quorvan_render out_var source_dir target_dir)
  file(GLOB_RECURSE drawings CONFIGURE_DEPENDS ${source_dir}/*.svg)
  set(outputs)
  foreach(svg IN LISTS drawings)
    if(NOT QUORVAN_RSVG_CONVERT)
      message(FATAL_ERROR "rsvg-convert (Debian package librsvg2-bin) renders ${svg}; scripts/install-deps.sh installs it")
    endif()
    file(RELATIVE_PATH rel ${source_dir} ${svg})
    string(REGEX REPLACE "\\.svg$" ".png" rel ${rel})
    set(png ${target_dir}/${rel})
    get_filename_component(png_dir ${png} DIRECTORY)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${png_dir}
      COMMAND ${QUORVAN_RSVG_CONVERT} --format=png --output=${png} ${svg}
      DEPENDS ${svg}
      VERBATIM)
    list(APPEND outputs ${png})
  endforeach()
  set(${out_var} ${outputs} PARENT_SCOPE)
endfunction()

# quorvan_write_if_changed(<file> <text>): writes the file only when its text changes, so what
# depends on it rebuilds then and only then.
function(quorvan_write_if_changed path text)
  if(EXISTS ${path})
    file(READ ${path} old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE ${path} "${text}")
endfunction()

# quorvan_input_list(<out-var> <name> <files...>): the file listing these inputs (in the build
# folder, rewritten only when the list changes), for a rule to depend on.
function(quorvan_input_list out_var name)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/inputs/${name}.txt)
  list(SORT ARGN)
  string(REPLACE ";" "\n" text "${ARGN}")
  quorvan_write_if_changed(${list_file} "${text}\n")
  set(${out_var} ${list_file} PARENT_SCOPE)
endfunction()

# quorvan_pack_bundle(<folder> <out-file> <pack-tool> <rendered-root> [EXTRA args...]): packs the
# bundle of that folder into the file, its drawings rendered below <rendered-root>/<bundle>.
# <pack-tool> is the packer's target or path.
function(quorvan_pack_bundle dir out pack rendered_root)
  cmake_parse_arguments(QB "" "" "EXTRA" ${ARGN})
  get_filename_component(bundle ${dir} NAME)
  file(GLOB_RECURSE bundle_files CONFIGURE_DEPENDS ${dir}/*)
  quorvan_input_list(inputs bundle-${bundle} ${bundle_files})
  quorvan_render(rendered ${dir} ${rendered_root}/${bundle})
  add_custom_command(OUTPUT ${out}
    COMMAND ${pack} ${dir} ${out} --name ${bundle} --rendered ${rendered_root}/${bundle} ${QB_EXTRA}
    DEPENDS ${pack} ${inputs} ${bundle_files} ${rendered}
    COMMENT "Packing bundle ${bundle}"
    VERBATIM)
endfunction()
