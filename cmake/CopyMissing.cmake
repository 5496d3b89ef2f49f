# Copies every file under SOURCE to the same place under DEST unless a file
# is already there: the program may have written to it.
file(GLOB_RECURSE _files RELATIVE ${SOURCE} ${SOURCE}/*)
foreach(_file IN LISTS _files)
    if(NOT EXISTS ${DEST}/${_file})
        get_filename_component(_dir ${DEST}/${_file} DIRECTORY)
        file(MAKE_DIRECTORY ${_dir})
        file(COPY ${SOURCE}/${_file} DESTINATION ${_dir})
    endif()
endforeach()
