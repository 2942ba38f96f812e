# Resolves the configuration compiled into the executable (the information-file keys).
# KELVORA_CONFIG names a file of src/app/config/ without its extension
# (-DKELVORA_CONFIG=development), or is the path of any JSON file (ending in .json, relative
# to the source root). An unknown name, a file that is not a JSON object, or a configuration
# variable this build does not read stops the configure step.
#   kelvora_resolve_config(<source root> <config value> <out file variable>)
# As a script it prints "<file>;<APP_ENV>" (empty without one):
#   cmake -DSOURCE_ROOT=… -DKELVORA_CONFIG=… [-DOTHER=…] -P cmake/KelvoraConfig.cmake

# A configuration variable that builds once read; passing it would silently build the default.
set(KELVORA_RETIRED_CONFIG_VARIABLES KELVORA_CONFIG_JSON)

function(kelvora_check_config_variables)
  foreach(variable IN LISTS KELVORA_RETIRED_CONFIG_VARIABLES)
    if(DEFINED ${variable} OR DEFINED CACHE{${variable}})
      # Out of the cache, so that a corrected command line configures again.
      unset(${variable} CACHE)
      message(FATAL_ERROR "${variable} is not a setting of this build; name the configuration with "
                          "-DKELVORA_CONFIG=<name in src/app/config/ or path of a .json file>")
    endif()
  endforeach()
endfunction()

function(kelvora_resolve_config source_root value out_file)
  set(config_dir "${source_root}/src/app/config")
  if(value MATCHES "\\.json$")
    get_filename_component(file "${value}" ABSOLUTE BASE_DIR "${source_root}")
  elseif(value MATCHES "^[A-Za-z0-9_-]+$")
    set(file "${config_dir}/${value}.json")
  else()
    set(file "")
  endif()
  if(file STREQUAL "" OR NOT EXISTS "${file}")
    file(GLOB configs RELATIVE "${config_dir}" "${config_dir}/*.json")
    string(REPLACE ".json" "" configs "${configs}")
    message(FATAL_ERROR "Unknown configuration \"${value}\"; KELVORA_CONFIG may be one of: ${configs}, "
                        "or the path of a .json file")
  endif()
  file(READ "${file}" text)
  string(JSON type ERROR_VARIABLE error TYPE "${text}")
  if(error OR NOT type STREQUAL "OBJECT")
    message(FATAL_ERROR "${file} is not a JSON object: ${error}")
  endif()
  set(${out_file} "${file}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  kelvora_check_config_variables()
  if(NOT DEFINED KELVORA_CONFIG)
    set(KELVORA_CONFIG default)
  endif()
  kelvora_resolve_config("${SOURCE_ROOT}" "${KELVORA_CONFIG}" file)
  file(READ "${file}" text)
  string(JSON app_env ERROR_VARIABLE error GET "${text}" APP_ENV)
  if(error)
    set(app_env "")
  endif()
  message("${file};${app_env}")
endif()
