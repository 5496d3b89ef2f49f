# Copies every file under SOURCE to the same place under DEST unless a file
# is already there: the program may have written to it. The files hold, or
# will hold, clients' names and answers: they are their owner's alone, and
# so is a copy of them made with its modes kept.
file(GLOB_RECURSE _files RELATIVE ${SOURCE} ${SOURCE}/*)
foreach(_file IN LISTS _files)
    if(NOT EXISTS ${DEST}/${_file})
        get_filename_component(_dir ${DEST}/${_file} DIRECTORY)
        file(MAKE_DIRECTORY ${_dir})
        file(COPY ${SOURCE}/${_file} DESTINATION ${_dir}
             FILE_PERMISSIONS OWNER_READ OWNER_WRITE)
    else()
        file(CHMOD ${DEST}/${_file} FILE_PERMISSIONS OWNER_READ OWNER_WRITE)
    endif()
endforeach()
