# Fails when a source under src/ includes a folder its layer may not use.
# Run as: cmake -DSRC=<src folder> -P CheckLayers.cmake
#
# The layers, lowest first: core, the screen kit ui, then the subsystems
# clients, scoring, supervisor and testing, and app on top. A folder may use
# the folders before it in its list below and itself, nothing else.
cmake_minimum_required(VERSION 3.21)
if(NOT SRC)
    message(FATAL_ERROR "CheckLayers: pass -DSRC=<the src folder>")
endif()

set(allowed_core core)
set(allowed_ui core ui)
set(allowed_clients core ui clients)
set(allowed_scoring core ui clients scoring)
set(allowed_supervisor core ui clients scoring supervisor)
set(allowed_testing core ui clients testing)
set(allowed_app core ui clients scoring supervisor testing app)

# The named exceptions, each "file -> included header":
# - the run-wide state gathers every subsystem's state, so it alone in core
#   names their types;
# - the lock after an on-screen test is the supervisor's code prompt, and
#   the simplest honest dependency is to call it.
set(exceptions
    "core/RunState.h -> clients/AuditTrail.h"
    "core/RunState.h -> clients/ClientDatabase.h"
    "core/RunState.h -> clients/ClientRecord.h"
    "core/RunState.h -> scoring/ProfileChart.h"
    "core/RunState.h -> scoring/ReportClientFields.h"
    "core/RunState.h -> scoring/ReportTextFiles.h"
    "core/RunState.h -> scoring/ScoringTables.h"
    "testing/OnScreenTest.cpp -> supervisor/SecretCodePrompt.h"
)

set(layers core ui clients scoring supervisor testing app)
set(faults "")
file(GLOB_RECURSE sources RELATIVE ${SRC} ${SRC}/*.h ${SRC}/*.cpp)
foreach(source IN LISTS sources)
    string(REGEX MATCH "^[^/]+" folder "${source}")
    if(NOT folder IN_LIST layers)
        continue()
    endif()
    file(STRINGS ${SRC}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" header "${line}")
        if(header MATCHES "\\.\\./")
            list(APPEND faults "${source} climbs out of its folder: ${header}")
            continue()
        endif()
        if(NOT header MATCHES "/")
            continue() # a header beside the source
        endif()
        string(REGEX MATCH "^[^/]+" used "${header}")
        if(NOT used IN_LIST layers)
            continue()
        endif()
        if(used IN_LIST allowed_${folder})
            continue()
        endif()
        if("${source} -> ${header}" IN_LIST exceptions)
            continue()
        endif()
        list(JOIN allowed_${folder} ", " may)
        list(APPEND faults "${source} includes ${header}: ${folder}/ may use only ${may}")
    endforeach()
endforeach()

if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "Includes that cross the layers:\n  ${text}")
endif()
