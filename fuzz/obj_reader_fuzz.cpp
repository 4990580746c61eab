// Feeds any bytes to the OBJ reader: it must read them or refuse them, nothing else.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "resources/obj_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    ObjMesh mesh;
    std::string error;
    if (!mesh.read(in, "fuzz.obj", &error) && error.find("\"fuzz.obj\"") == std::string::npos)
        __builtin_trap();
    return 0;
}
