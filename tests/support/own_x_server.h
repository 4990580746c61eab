#pragma once
// An X server of a test's own: Xvfb with one screen, which offers exactly one display mode (the
// screen's size). A test that depends on which modes the server offers (one that must find a
// size missing, or the screen's own mode chosen by default) runs on one of these instead of
// whatever server the run provides; no other test shares it, so no window of another test can
// take its focus either.

#include <sys/types.h>

#include <string>

class OwnXServer {
  public:
    // Starts Xvfb with one width x height x 24 screen on a display number the server picks for
    // itself (so parallel runs never collide) and waits until it takes connections.
    OwnXServer(int width, int height);
    // Stops the server.
    ~OwnXServer();
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    bool ready() const { return !display_.empty(); }
    const std::string& error() const { return error_; }
    // ":N", empty when the server did not start.
    const std::string& display() const { return display_; }
    // Points DISPLAY of this process (and of the processes it starts later) at the server.
    void useForThisProcess() const;

  private:
    pid_t pid_ = -1;
    std::string display_;
    std::string error_;
};
