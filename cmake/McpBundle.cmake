# Writes the assistant bridge's bundle: a ZIP holding manifest.json that names the bridge's
# executable as the server command.
#   cmake -DEXECUTABLE=<path of kelvora-mcp-bridge> -DVERSION=<x.y.z> -DOUTPUT=<file.mcpb> -P McpBundle.cmake
foreach(required EXECUTABLE VERSION OUTPUT)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "McpBundle.cmake needs -D${required}=")
  endif()
endforeach()
get_filename_component(entry "${EXECUTABLE}" NAME)
get_filename_component(folder "${OUTPUT}" DIRECTORY)
set(stage "${OUTPUT}.stage")
file(REMOVE_RECURSE "${stage}")
file(MAKE_DIRECTORY "${stage}" "${folder}")
file(WRITE "${stage}/manifest.json" "{
  \"manifest_version\": \"0.2\",
  \"name\": \"kelvora\",
  \"display_name\": \"Kelvora\",
  \"version\": \"${VERSION}\",
  \"description\": \"Lets your AI assistant run tests, read results and write test cases in Kelvora on this computer.\",
  \"author\": {\"name\": \"Kelvora\"},
  \"server\": {
    \"type\": \"binary\",
    \"entry_point\": \"${entry}\",
    \"mcp_config\": {\"command\": \"${EXECUTABLE}\", \"args\": []}
  },
  \"compatibility\": {\"platforms\": [\"linux\"]}
}
")
file(REMOVE "${OUTPUT}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar cf "${OUTPUT}" --format=zip manifest.json
                WORKING_DIRECTORY "${stage}" RESULT_VARIABLE status)
file(REMOVE_RECURSE "${stage}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "could not write ${OUTPUT}")
endif()
