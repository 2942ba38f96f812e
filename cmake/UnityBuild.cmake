# Unity build: each target's sources are compiled in batches of up to KELVORA_UNITY_BATCH_SIZE
# files, so that the headers they share are parsed once per batch instead of once per file.
#
# The batches are cut per top folder (src/engine, tests/devices, ...), not along the whole
# source list: a file added or removed in one folder then never moves the files of another
# folder into new company, where two helpers of the same name would meet. scripts/unity-check
# finds the names that would collide if files of a target met in other batches. With the
# default size no folder has more files than one batch holds, so each folder is one unit: a
# change to one file then recompiles its whole folder, the price of the shorter clean build.

if(KELVORA_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${KELVORA_UNITY_BATCH_SIZE})
  # In a batch every source is an included file, and g++ warns about a class holding a type
  # of its own file's anonymous namespace as if that class were declared in a header.
  add_compile_options(-Wno-subobject-linkage)
endif()

# kelvora_unity_groups(TARGET BASE_DIR): batches TARGET's .cpp files per folder directly
# under BASE_DIR (files right in BASE_DIR form a group of their own). Generated sources and
# sources outside BASE_DIR are compiled on their own.
function(kelvora_unity_groups target base)
  if(NOT KELVORA_UNITY_BUILD)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  set(folders)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.(cpp|cc|cxx)$")
      continue()
    endif()
    get_source_file_property(generated "${source}" GENERATED)
    if(generated)
      continue()
    endif()
    get_filename_component(path "${source}" ABSOLUTE)
    file(RELATIVE_PATH relative "${base}" "${path}")
    if(relative MATCHES "^\\.\\./")
      continue()
    endif()
    if(relative MATCHES "/")
      string(REGEX REPLACE "/.*" "" folder "${relative}")
    else()
      set(folder "_")
    endif()
    string(MAKE_C_IDENTIFIER "${folder}" folder)
    if(NOT folder IN_LIST folders)
      list(APPEND folders ${folder})
      set(files_${folder})
    endif()
    list(APPEND files_${folder} "${path}")
  endforeach()

  foreach(folder IN LISTS folders)
    list(SORT files_${folder})
    list(LENGTH files_${folder} count)
    # As many batches as the size allows, filled evenly.
    math(EXPR batches "(${count} + ${KELVORA_UNITY_BATCH_SIZE} - 1) / ${KELVORA_UNITY_BATCH_SIZE}")
    math(EXPR per_batch "(${count} + ${batches} - 1) / ${batches}")
    set(index 0)
    foreach(path IN LISTS files_${folder})
      math(EXPR batch "${index} / ${per_batch}")
      set_source_files_properties("${path}" TARGET_DIRECTORY ${target}
        PROPERTIES UNITY_GROUP "${folder}_${batch}")
      math(EXPR index "${index} + 1")
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
endfunction()
