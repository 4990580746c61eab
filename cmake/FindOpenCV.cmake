# Finds OpenCV 4 for find_package(OpenCV COMPONENTS ...): the package's own config when it is
# installed, otherwise the headers and libraries of the Debian -dev packages (which ship neither
# a CMake config nor a pkg-config file for the single modules). Defines the imported targets
# opencv_<component>, with the headers as system headers.

find_package(OpenCV CONFIG QUIET COMPONENTS ${OpenCV_FIND_COMPONENTS})
if(OpenCV_FOUND)
  return()
endif()

find_path(OpenCV_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4)
set(OpenCV_LIBS "")
set(_opencv_missing "")
foreach(component IN LISTS OpenCV_FIND_COMPONENTS)
  find_library(OpenCV_${component}_LIBRARY NAMES opencv_${component})
  if(OpenCV_${component}_LIBRARY AND OpenCV_INCLUDE_DIR)
    if(NOT TARGET opencv_${component})
      add_library(opencv_${component} UNKNOWN IMPORTED)
      set_target_properties(opencv_${component} PROPERTIES
        IMPORTED_LOCATION "${OpenCV_${component}_LIBRARY}"
        INTERFACE_INCLUDE_DIRECTORIES "${OpenCV_INCLUDE_DIR}")
      if(NOT component STREQUAL "core")
        set_property(TARGET opencv_${component} APPEND PROPERTY INTERFACE_LINK_LIBRARIES
                     opencv_core)
      endif()
    endif()
    list(APPEND OpenCV_LIBS opencv_${component})
  else()
    list(APPEND _opencv_missing ${component})
  endif()
endforeach()

include(FindPackageHandleStandardArgs)
set(_opencv_all_found TRUE)
if(_opencv_missing)
  set(_opencv_all_found FALSE)
endif()
find_package_handle_standard_args(OpenCV
  REQUIRED_VARS OpenCV_INCLUDE_DIR _opencv_all_found
  REASON_FAILURE_MESSAGE "missing OpenCV modules: ${_opencv_missing}")
set(OpenCV_INCLUDE_DIRS ${OpenCV_INCLUDE_DIR})
