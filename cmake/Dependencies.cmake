# System packages, installed by scripts/install-deps.sh.
find_package(Threads REQUIRED)
find_package(Boost 1.74 REQUIRED COMPONENTS serialization filesystem system)
find_path(RAPIDXML_INCLUDE_DIR rapidxml/rapidxml.hpp REQUIRED)
find_path(UTFCPP_INCLUDE_DIR utf8cpp/utf8.h REQUIRED)
add_library(veloran_rapidxml INTERFACE)
target_include_directories(veloran_rapidxml SYSTEM INTERFACE ${RAPIDXML_INCLUDE_DIR})
add_library(veloran_utfcpp INTERFACE)
target_include_directories(veloran_utfcpp SYSTEM INTERFACE ${UTFCPP_INCLUDE_DIR}/utf8cpp)
