# Adds every sub-folder of the current folder that has a CMakeLists.txt,
# at any depth below it but not below a folder already added.
function(qarn_add_subfolders)
  file(GLOB_RECURSE lists RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT lists)
  set(added "")
  foreach(list_file IN LISTS lists)
    get_filename_component(dir ${list_file} DIRECTORY)
    set(nested FALSE)
    foreach(parent IN LISTS added)
      string(FIND "${dir}/" "${parent}/" pos)
      if(pos EQUAL 0)
        set(nested TRUE)
      endif()
    endforeach()
    if(NOT nested AND NOT dir IN_LIST ARGN)
      add_subdirectory(${dir})
      list(APPEND added ${dir})
    endif()
  endforeach()
endfunction()

# Every source folder added so far, below `dir`, as absolute paths.
function(qarn_added_folders dir out)
  get_property(subs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  set(all ${subs})
  foreach(sub IN LISTS subs)
    qarn_added_folders(${sub} nested)
    list(APPEND all ${nested})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# A folder with a CMakeLists.txt below one that has its own is added only by
# that parent; fail loudly when a parent forgot, instead of silently building
# and testing less.
function(qarn_check_every_folder_added)
  qarn_added_folders(${CMAKE_SOURCE_DIR} added)
  foreach(top IN LISTS ARGN)
    file(GLOB_RECURSE lists ${CMAKE_SOURCE_DIR}/${top}/CMakeLists.txt)
    foreach(list_file IN LISTS lists)
      get_filename_component(dir ${list_file} DIRECTORY)
      if(NOT dir IN_LIST added)
        message(FATAL_ERROR "${dir} has a CMakeLists.txt that no parent folder adds")
      endif()
    endforeach()
  endforeach()
endfunction()
