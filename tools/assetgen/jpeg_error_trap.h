#pragma once
// libjpeg's fatal errors turned into a jump back to the caller. The library's error_exit must
// not return; with the trap installed it formats the message and jumps to trap.jump. A caller
// sets the jump point with setjmp(trap.jump) before the calls that may fail, holds no C++
// object with a destructor across them, and reads trap.message after the jump.

#include <csetjmp>
#include <cstdio>
// clang-format off
#include <jpeglib.h>
// clang-format on

struct JpegErrorTrap {
    jpeg_error_mgr base;  // first, so the library's error pointer is also the trap's
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

inline void jumpOnJpegError(j_common_ptr cinfo) {
    auto* trap = reinterpret_cast<JpegErrorTrap*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, trap->message);
    std::longjmp(trap->jump, 1);
}

// libjpeg's standard error manager with error_exit replaced; the result goes to cinfo.err.
inline jpeg_error_mgr* installJpegErrorTrap(JpegErrorTrap* trap) {
    jpeg_error_mgr* manager = jpeg_std_error(&trap->base);
    manager->error_exit = jumpOnJpegError;
    trap->message[0] = '\0';
    return manager;
}
