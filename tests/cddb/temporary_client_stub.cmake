# TEMPORARY, until the client core (request framing, ReceiveResponse,
# RunCommand) is merged: links a stand-in for each CCddbClient function that
# no source in cddb/ defines yet, so the parsers can be tested and fuzzed
# before then. Each stand-in drops out by itself as soon as cddb/ defines the
# real function; delete this file and temporary_client_stub.cpp then.
function(brisko_add_temporary_client_stub target)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/cddb/*.cpp)
  # Look again whenever a source of cddb/ changes.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${sources})
  set(all "")
  foreach(source ${sources})
    file(READ ${source} text)
    string(APPEND all "${text}")
  endforeach()
  set(needed FALSE)
  foreach(name HelloParameters LocalUserName LocalHostName ReceiveResponse RunCommand)
    string(FIND "${all}" "CCddbClient::${name}(" at)
    if(at EQUAL -1)
      target_compile_definitions(${target} PRIVATE BRISKO_STUB_${name})
      set(needed TRUE)
    endif()
  endforeach()
  if(needed)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/cddb/temporary_client_stub.cpp)
  endif()
endfunction()
